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
    // The line edit keeps its caret in view by itself.
    const int start = LineLength(-1);
    const int end = LineLength(-1);
    SetSel(start, end);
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
    Grid()->m_bIgnoreFocus = TRUE;
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    Grid()->m_bIgnoreFocus = FALSE;
}

} // namespace ZoziriEditor
