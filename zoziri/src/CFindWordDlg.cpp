#include "CFindWordDlg.h"

#include "WordRefusalMessage.h"
#include "ZoziriResources.h"

#include "CDataExchange.h"

namespace ZoziriEditor {

namespace {

constexpr char kSearchedWord[] = "searched word";

} // namespace

CFindWordDlg::CFindWordDlg(const WordCodec& codec, std::string text, CWnd* parent)
    : CDialog(IDD_FIND_WORD_DIALOG, parent),
      m_codec(codec),
      m_text(std::move(text)),
      m_editWord(std::make_unique<RadixDataEdit>(codec.maxValueText(), NumGeneral::numFormatToNumBase(codec.format())))
{
    m_editWord->setTypingRule([codec](const std::string& value) { return codec.admitsTyping(value); });
}

CFindWordDlg::~CFindWordDlg() = default;

void CFindWordDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_FIND_WORD, *m_editWord);
}

BOOL CFindWordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editWord->SetWindowText(QString::fromStdString(m_text));
    return TRUE;
}

void CFindWordDlg::OnOK()
{
    const std::string text = m_editWord->GetWindowText().toStdString();
    const int status = m_codec.decode(text, m_word);
    if (status != WordCodec::WORD_VALID) {
        WordRefusalMessage::raise(GetSafeHwnd(), status, m_codec, kSearchedWord);
        GotoDlgCtrl(m_editWord.get());
        return;
    }
    m_text = text;
    EndDialog(IDOK);
}

} // namespace ZoziriEditor
