#pragma once
// "Fill Selection": a constant, an incrementing or decrementing sequence from a start value
// by a step (wrapping at the word width), or a repeated pattern of words, every value typed in
// the data radix through radix data edits. Only the fields the chosen fill uses are enabled.
// OK takes only values the port's codec accepts; a refused one is told, with the field or the
// pattern word it is, and the dialog stays. Cancel takes nothing.

#include "RadixDataEdit.h"
#include "WordCodec.h"

#include "CComboBox.h"
#include "CDialog.h"
#include "CStatic.h"
#include "MessageMapEntry.h"

#include "OrvaneUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace ZoziriEditor {

class CFillSelectionDlg : public CDialog {
public:
    // In the order of the fill list.
    enum Kind : int { CONSTANT = 0, INCREMENT = 1, DECREMENT = 2, REPEAT = 3 };
    // What the user typed; the dialog starts with the texts of the last fill.
    struct Texts {
        Kind kind = CONSTANT;
        std::string value;
        std::string step = "1";
        std::string pattern;
    };

    CFillSelectionDlg(const WordCodec& codec, std::string rangeText, Texts texts, CWnd* parent);
    ~CFillSelectionDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int id, UINT code) override;
    void OnCbnSelchangeFillKind();

    // After IDOK: the texts, and the words they name (the value, the step, the pattern's).
    const Texts& getTexts() const { return m_texts; }
    const OrvaneUtils::UnlimitedVoid& getValue() const { return m_value; }
    const OrvaneUtils::UnlimitedVoid& getStep() const { return m_step; }
    const std::vector<OrvaneUtils::UnlimitedVoid>& getPattern() const { return m_pattern; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    static const mfc::MessageMapEntry<CFillSelectionDlg> messageMap[];

    Kind chosenKind() const;
    void enableFields();
    // Each a refusal told, with the focus sent to its edit; true when the text is a word.
    bool takeWord(RadixDataEdit& edit, const char* given, OrvaneUtils::UnlimitedVoid& word);
    bool takePattern();

    WordCodec m_codec;
    std::string m_rangeText;
    Texts m_texts;
    OrvaneUtils::UnlimitedVoid m_value;
    OrvaneUtils::UnlimitedVoid m_step;
    std::vector<OrvaneUtils::UnlimitedVoid> m_pattern;
    CStatic m_staticRange;
    CComboBox m_comboKind;
    std::unique_ptr<RadixDataEdit> m_editValue;
    std::unique_ptr<RadixDataEdit> m_editStep;
    std::unique_ptr<RadixDataEdit> m_editPattern;
};

} // namespace ZoziriEditor
