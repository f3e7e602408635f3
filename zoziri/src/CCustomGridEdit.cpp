#include "CCustomGridEdit.h"

#include "CGXGridWnd.h"
#include "Win32Functions.h"
#include "Win32Messages.h"

namespace ZoziriEditor {

CCustomGridEdit::CCustomGridEdit(CGXGridCore* grid, UINT id) : CGXEditControl(grid, id) {}

CCustomGridEdit::~CCustomGridEdit() = default;

void CCustomGridEdit::SetActive(BOOL active)
{
    CGXEditControl::SetActive(active);
    if (!active)
        return;
    // Without a selection both answers are the text's length: the caret goes after the text.
    const int start = LineLength(-1);
    const int end = LineLength(-1);
    SetSel(start, end);
    ScrollCaret();
}

void CCustomGridEdit::Init(ROWCOL row, ROWCOL col)
{
    CGXEditControl::Init(row, col);
    ModifyStyleEx(0, WS_EX_RTLREADING, 0);
    // The typing rule holds the length, prefix included; a limit would cut a paste short.
    if (m_typingRule)
        LimitText(0);
}

LRESULT CCustomGridEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool typed = message == WM_CHAR && wParam >= 0x20 && wParam != 0x7F;
    if (m_typingRule && !isReadOnly() && (typed || message == WM_PASTE)) {
        const char32_t c = char32_t(wParam);
        const CString inserted = typed ? QString::fromUcs4(&c, 1) : pasteText();
        if (!m_typingRule(textWith(inserted).toStdString())) {
            MessageBeep(MB_ICONEXCLAMATION);
            return 0;
        }
    }
    return CGXEditControl::WindowProc(message, wParam, lParam);
}

void CCustomGridEdit::Hide()
{
    if (!IsWindowVisible())
        return;
    // A hidden line edit shows no caret, so there is no caret to hide first.
    Grid()->m_bIgnoreFocus = TRUE;
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    Grid()->m_bIgnoreFocus = FALSE;
}

} // namespace ZoziriEditor
