#include "KelfaBehavior.h"

#include "KelfaMaskEdit.h"

KelfaBehavior::KelfaBehavior(KelfaMaskEdit* pEdit) : m_pEdit(pEdit) {}

KelfaBehavior::~KelfaBehavior() = default;

CString KelfaBehavior::_GetCorrectedText() const
{
    return m_pEdit->GetText();
}

void KelfaBehavior::_OnChar(UINT uChar, UINT nRepCnt, UINT nFlags)
{
    m_pEdit->DefWindowProc(WM_CHAR, uChar, MAKELPARAM(nRepCnt, nFlags));
}

void KelfaBehavior::_OnKeyDown(UINT uChar, UINT nRepCnt, UINT nFlags)
{
    m_pEdit->DefWindowProc(WM_KEYDOWN, uChar, MAKELPARAM(nRepCnt, nFlags));
}

void KelfaBehavior::_OnKillFocus(CWnd*)
{
    const CString corrected = m_pEdit->GetCorrectedText();
    if (corrected != m_pEdit->GetText())
        m_pEdit->SetWindowText(corrected);
}

LRESULT KelfaBehavior::_OnPaste(WPARAM wParam, LPARAM lParam)
{
    return m_pEdit->OnPaste(wParam, lParam);
}

LRESULT KelfaBehavior::_Default()
{
    return m_pEdit->Default();
}

void KelfaBehavior::_Redraw()
{
    m_pEdit->Redraw();
}

bool KelfaBehavior::_ShouldEnter(char c) const
{
    return m_pEdit->ShouldEnter(static_cast<unsigned char>(c));
}
