#pragma once
// "Find": asks for the word to look for, typed in the data radix through a radix data edit
// that takes the codec's typing rule: the radix's prefix and digits, no more of them than the
// port's largest word has. OK takes only a word the codec accepts; a refused text (too large
// for the port among them) is told and the dialog stays.

#include "RadixDataEdit.h"
#include "WordCodec.h"

#include "CDialog.h"

#include "OrvaneUtils.h"

#include <memory>
#include <string>

namespace ZoziriEditor {

class CFindWordDlg : public CDialog {
public:
    // text is what the edit starts with: the word looked for last.
    CFindWordDlg(const WordCodec& codec, std::string text, CWnd* parent);
    ~CFindWordDlg() override;

    BOOL OnInitDialog() override;

    // After IDOK: the word and its text as typed.
    const OrvaneUtils::UnlimitedVoid& getWord() const { return m_word; }
    const std::string& getText() const { return m_text; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    WordCodec m_codec;
    std::string m_text;
    OrvaneUtils::UnlimitedVoid m_word;
    std::unique_ptr<RadixDataEdit> m_editWord;
};

} // namespace ZoziriEditor
