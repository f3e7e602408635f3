#include "CGXEditControl.h"

#include "CGXGridWnd.h"
#include "CGXStyle.h"

#include <QScopedValueRollback>

CGXEditControl::CGXEditControl(CGXGridCore* grid, UINT id) : CGXControl(grid, id)
{
    SetDlgCtrlID(static_cast<int>(id));
    setFrame(false);
    QLineEdit::setVisible(false);
    if (grid)
        setParent(grid->viewport());
}

CGXEditControl::~CGXEditControl() = default;

void CGXEditControl::Init(ROWCOL row, ROWCOL col)
{
    CGXControl::Init(row, col);
    CGXStyle style;
    Grid()->ComposeStyleRowCol(row, col, style);
    LimitText(style.GetMaxLength());
    SetWindowText(QString::fromStdString(style.GetValue()));
    m_cellAlignment = style.GetAlignmentFlags();
    applyAlignment();
}

void CGXEditControl::SetActive(BOOL active)
{
    CGXControl::SetActive(active);
    if (active)
        SetSel(-1, 0);
}

void CGXEditControl::Hide()
{
    ShowWindow(SW_HIDE);
}

std::string CGXEditControl::GetCurrentText() const
{
    return text().toStdString();
}

BOOL CGXEditControl::GetModify() const
{
    return isModified() ? TRUE : FALSE;
}

BOOL CGXEditControl::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    m_exStyle = (m_exStyle & ~remove) | add;
    applyAlignment();
    return TRUE;
}

BOOL CGXEditControl::IsWindowVisible() const
{
    return isHidden() ? FALSE : TRUE;
}

void CGXEditControl::MoveWindow(int x, int y, int width, int height, BOOL)
{
    setGeometry(x, y, width, height);
}

void CGXEditControl::setVisible(bool visible)
{
    if (visible || m_hiding) {
        CEdit::setVisible(visible);
        return;
    }
    const QScopedValueRollback hiding(m_hiding, true);
    Hide();
}

BOOL CGXEditControl::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return TRUE;
}

void CGXEditControl::applyAlignment()
{
    const Qt::Alignment horizontal = (m_exStyle & WS_EX_RTLREADING) ? Qt::AlignRight : m_cellAlignment;
    setAlignment(horizontal | Qt::AlignVCenter);
}
