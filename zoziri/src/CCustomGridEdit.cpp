#include "CCustomGridEdit.h"

#include "CGXGridWnd.h"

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
