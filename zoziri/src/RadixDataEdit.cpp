#include "RadixDataEdit.h"

#include <utility>

namespace ZoziriEditor {

RadixDataEdit::RadixDataEdit(std::string maxValueText, unsigned short radix)
    : RadixDataBehavior(this, std::move(maxValueText), radix)
{
}

RadixDataEdit::~RadixDataEdit() = default;

CString RadixDataEdit::GetCorrectedText() const
{
    return _GetCorrectedText();
}

void RadixDataEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    _OnChar(nChar, nRepCnt, nFlags);
}

LRESULT RadixDataEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every paste, from a key, the context menu or a call, passes the behaviour's filter.
    if (message == WM_PASTE)
        return _OnPaste(wParam, lParam);
    return KelfaMaskEdit::WindowProc(message, wParam, lParam);
}

} // namespace ZoziriEditor
