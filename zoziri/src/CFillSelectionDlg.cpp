#include "CFillSelectionDlg.h"

#include "WordRefusalMessage.h"
#include "ZoziriResources.h"

#include "CDataExchange.h"
#include "Win32Messages.h"

namespace ZoziriEditor {

namespace {

// The fill list, in Kind order, and which fields each fill uses.
struct KindRow {
    const char* text;
    bool usesValue;
    bool usesStep;
    bool usesPattern;
};
constexpr KindRow kKinds[] = {
    {"Constant", true, false, false},
    {"Incrementing sequence", true, true, false},
    {"Decrementing sequence", true, true, false},
    {"Repeated pattern", false, false, true},
};

constexpr char kFillValue[] = "fill value";
constexpr char kFillStep[] = "fill step";
constexpr char kPatternWord[] = "pattern word";

std::unique_ptr<RadixDataEdit> radixEdit(const WordCodec& codec)
{
    auto edit = std::make_unique<RadixDataEdit>(codec.maxValueText(), NumGeneral::numFormatToNumBase(codec.format()));
    edit->setTypingRule([codec](const std::string& value) { return codec.admitsTyping(value); });
    return edit;
}

} // namespace

constexpr mfc::MessageMapEntry<CFillSelectionDlg> CFillSelectionDlg::messageMap[] = {
    {IDC_COMBO_FILL_KIND, CBN_SELCHANGE, &CFillSelectionDlg::OnCbnSelchangeFillKind},
};

CFillSelectionDlg::CFillSelectionDlg(const WordCodec& codec, std::string rangeText, Texts texts, CWnd* parent)
    : CDialog(IDD_FILL_SELECTION_DIALOG, parent),
      m_codec(codec),
      m_rangeText(std::move(rangeText)),
      m_texts(std::move(texts)),
      m_editValue(radixEdit(codec)),
      m_editStep(radixEdit(codec)),
      m_editPattern(radixEdit(codec))
{
    m_editPattern->setValueList(true);
}

CFillSelectionDlg::~CFillSelectionDlg() = default;

void CFillSelectionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATIC_FILL_RANGE, m_staticRange);
    DDX_Control(pDX, IDC_COMBO_FILL_KIND, m_comboKind);
    DDX_Control(pDX, IDC_EDIT_FILL_VALUE, *m_editValue);
    DDX_Control(pDX, IDC_EDIT_FILL_STEP, *m_editStep);
    DDX_Control(pDX, IDC_EDIT_FILL_PATTERN, *m_editPattern);
}

BOOL CFillSelectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_staticRange.SetWindowText(QString::fromStdString(m_rangeText));
    m_comboKind.ResetContent();
    for (const KindRow& row : kKinds)
        m_comboKind.AddString(QString::fromUtf8(row.text));
    m_comboKind.SetCurSel(m_texts.kind);
    m_editValue->SetWindowText(QString::fromStdString(m_texts.value));
    m_editStep->SetWindowText(QString::fromStdString(m_texts.step));
    m_editPattern->SetWindowText(QString::fromStdString(m_texts.pattern));
    enableFields();
    return TRUE;
}

BOOL CFillSelectionDlg::OnCmdMsg(int id, UINT code)
{
    return mfc::dispatchMessage(*this, messageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

void CFillSelectionDlg::OnCbnSelchangeFillKind()
{
    enableFields();
}

CFillSelectionDlg::Kind CFillSelectionDlg::chosenKind() const
{
    const int position = m_comboKind.GetCurSel();
    return position >= 0 && position < int(std::size(kKinds)) ? Kind(position) : CONSTANT;
}

void CFillSelectionDlg::enableFields()
{
    const KindRow& row = kKinds[chosenKind()];
    m_editValue->EnableWindow(row.usesValue);
    m_editStep->EnableWindow(row.usesStep);
    m_editPattern->EnableWindow(row.usesPattern);
}

void CFillSelectionDlg::refuse(Kind kind, const WordListText::Refusal& refusal)
{
    const bool step = (kind == FillPattern::INCREMENT || kind == FillPattern::DECREMENT) && refusal.position == 2;
    RadixDataEdit* edit = kind == FillPattern::REPEAT ? m_editPattern.get() : step ? m_editStep.get() : m_editValue.get();
    const char* given = kind == FillPattern::REPEAT ? kPatternWord : step ? kFillStep : kFillValue;
    const std::string details = WordListText::refusalDetails(refusal);
    WordRefusalMessage::raise(GetSafeHwnd(), refusal.status, m_codec, given,
                              kind == FillPattern::REPEAT ? details.c_str() : nullptr);
    GotoDlgCtrl(edit);
}

void CFillSelectionDlg::OnOK()
{
    const Kind kind = chosenKind();
    const Texts typed{kind, m_editValue->GetWindowText().toStdString(), m_editStep->GetWindowText().toStdString(),
                      m_editPattern->GetWindowText().toStdString()};
    WordListText::Refusal refusal;
    FillPattern fill = FillPattern::parse(kind, {typed.value, typed.step, typed.pattern}, m_codec, refusal);
    if (refusal.refused()) {
        refuse(kind, refusal);
        return;
    }
    m_fill = std::move(fill);
    m_texts = typed;
    EndDialog(IDOK);
}

} // namespace ZoziriEditor
