#pragma once
// "Fill Selection": a constant, an incrementing or decrementing sequence from a start value
// by a step (wrapping at the word width), or a repeated pattern of words, every value typed in
// the data radix through radix data edits. Only the fields the chosen fill uses are enabled.
// OK takes only values the port's codec accepts; a refused one is told, with the field or the
// pattern word it is, and the dialog stays. Cancel takes nothing.

#include "FillPattern.h"
#include "RadixDataEdit.h"
#include "WordCodec.h"

#include "CComboBox.h"
#include "CDialog.h"
#include "CStatic.h"
#include "MessageMapEntry.h"

#include <memory>
#include <string>

namespace ZoziriEditor {

class CFillSelectionDlg : public CDialog {
public:
    // In the order of the fill list.
    using Kind = FillPattern::Kind;
    static constexpr Kind CONSTANT = FillPattern::CONSTANT;
    static constexpr Kind DECREMENT = FillPattern::DECREMENT;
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

    // After IDOK: the texts, and the fill they name.
    const Texts& getTexts() const { return m_texts; }
    const FillPattern& getFill() const { return m_fill; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    static const mfc::MessageMapEntry<CFillSelectionDlg> messageMap[];

    Kind chosenKind() const;
    void enableFields();
    // Tells the refusal and sends the focus to the edit of the text refused.
    void refuse(Kind kind, const WordListText::Refusal& refusal);

    WordCodec m_codec;
    std::string m_rangeText;
    Texts m_texts;
    FillPattern m_fill;
    CStatic m_staticRange;
    CComboBox m_comboKind;
    std::unique_ptr<RadixDataEdit> m_editValue;
    std::unique_ptr<RadixDataEdit> m_editStep;
    std::unique_ptr<RadixDataEdit> m_editPattern;
};

} // namespace ZoziriEditor
