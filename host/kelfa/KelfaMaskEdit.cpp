#include "KelfaMaskEdit.h"

KelfaMaskEdit::KelfaMaskEdit() = default;

KelfaMaskEdit::~KelfaMaskEdit() = default;

CString KelfaMaskEdit::GetText() const
{
    return text();
}

bool KelfaMaskEdit::IsReadOnly() const
{
    return isReadOnly();
}

CString KelfaMaskEdit::GetCorrectedText() const
{
    return GetText();
}

void KelfaMaskEdit::Redraw()
{
    update();
}

bool KelfaMaskEdit::ShouldEnter(UINT) const
{
    return true;
}

void KelfaMaskEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
}

LRESULT KelfaMaskEdit::OnCut(WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(WM_CUT, wParam, lParam);
}

LRESULT KelfaMaskEdit::OnPaste(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProc(WM_PASTE, wParam, lParam);
    // Pasted text may hold anything: keep only what the edit accepts.
    const CString corrected = GetCorrectedText();
    if (corrected != GetText()) {
        SetWindowText(corrected);
        SetSel(int(corrected.size()), int(corrected.size()));
    }
    return result;
}

LRESULT KelfaMaskEdit::OnClear(WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(WM_CLEAR, wParam, lParam);
}

LRESULT KelfaMaskEdit::OnSetText(WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(WM_SETTEXT, wParam, lParam);
}

LRESULT KelfaMaskEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        OnChar(UINT(wParam), LOWORD(static_cast<unsigned long>(lParam)), HIWORD(static_cast<unsigned long>(lParam)));
        return 0;
    case WM_CUT:
        return OnCut(wParam, lParam);
    case WM_PASTE:
        return OnPaste(wParam, lParam);
    case WM_CLEAR:
        return OnClear(wParam, lParam);
    case WM_SETTEXT:
        return OnSetText(wParam, lParam);
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}
