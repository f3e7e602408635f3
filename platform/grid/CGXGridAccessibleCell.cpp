#include "CGXGridAccessibleCell.h"

#include "CGXGridWnd.h"
#include "CGXStyle.h"

CGXGridAccessibleCell::CGXGridAccessibleCell(CGXGridWnd* grid, ROWCOL row, ROWCOL col)
    : m_grid(grid), m_row(row), m_col(col)
{
}

bool CGXGridAccessibleCell::isValid() const
{
    return m_grid && m_row >= 1 && m_row <= m_grid->GetRowCount() && m_col <= m_grid->GetColCount();
}

QAccessibleInterface* CGXGridAccessibleCell::parent() const
{
    return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
}

QString CGXGridAccessibleCell::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return QString();
    CGXStyle style;
    m_grid->ComposeStyleRowCol(m_row, m_col, style);
    return QString::fromStdString(style.GetValue());
}

QRect CGXGridAccessibleCell::rect() const
{
    if (!isValid())
        return QRect();
    const QRect cell = m_grid->CalcRectFromRowCol(m_row, m_col);
    return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State CGXGridAccessibleCell::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect cell = m_grid->CalcRectFromRowCol(m_row, m_col);
    if (!m_grid->viewport()->rect().intersects(cell)) {
        state.invisible = true;
        state.offscreen = true;
    }
    CGXStyle style;
    m_grid->ComposeStyleRowCol(m_row, m_col, style);
    if (m_col == 0 || !style.GetEnabled()) {
        state.disabled = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.editable = true;
    state.selected = isCurrent();
    state.focused = state.selected && m_grid->hasFocus();
    return state;
}

void* CGXGridAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
}

bool CGXGridAccessibleCell::isSelected() const
{
    return isValid() && isCurrent();
}

bool CGXGridAccessibleCell::isCurrent() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return m_grid->GetCurrentCell(row, col) && row == m_row && col == m_col;
}
