#include "CGXGridAccessibleCell.h"

#include "CGXGridAccessible.h"
#include "CGXGridWnd.h"
#include "CGXStyle.h"

#include <QHeaderView>

CGXGridAccessibleCell::CGXGridAccessibleCell(CGXGridWnd* grid, ROWCOL row, ROWCOL col)
    : m_grid(grid), m_row(row), m_col(col)
{
}

bool CGXGridAccessibleCell::isValid() const
{
    return m_grid && m_row <= m_grid->GetRowCount() && m_col <= m_grid->GetColCount();
}

QAccessibleInterface* CGXGridAccessibleCell::parent() const
{
    return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
}

QString CGXGridAccessibleCell::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description && isValid()) {
        CGXStyle style;
        m_grid->ComposeStyleRowCol(m_row, m_col, style);
        return style.GetQuietText() ? m_grid->property(kQuietTextDescriptionProperty).toString() : QString();
    }
    if (t != QAccessible::Name || !isValid())
        return QString();
    QString text = value(m_row, m_col);
    const std::string mark = m_grid->GetCellMark(m_row, m_col);
    if (!mark.empty())
        text += QStringLiteral(", ") + QString::fromStdString(mark);
    const QString rowHeading = value(0, 0);
    if (m_row == 0 || m_col == 0 || rowHeading.isEmpty())
        return text;
    return QStringLiteral("%1 %2: %3").arg(rowHeading, value(m_row, 0), text);
}

QString CGXGridAccessibleCell::value(ROWCOL row, ROWCOL col) const
{
    CGXStyle style;
    m_grid->ComposeStyleRowCol(row, col, style);
    return QString::fromStdString(style.GetValue());
}

QRect CGXGridAccessibleCell::shownRect() const
{
    if (m_row == 0) {
        const QHeaderView* headings = m_grid->horizontalHeader();
        if (headings->isHidden())
            return QRect();
        const int col = static_cast<int>(m_col);
        return QRect(headings->sectionViewportPosition(col), 0, headings->sectionSize(col), headings->height());
    }
    const QRect cell = m_grid->CalcRectFromRowCol(m_row, m_col);
    return m_grid->viewport()->rect().intersects(cell) ? cell : QRect();
}

QRect CGXGridAccessibleCell::rect() const
{
    if (!isValid())
        return QRect();
    const QRect shown = shownRect();
    if (shown.isEmpty())
        return QRect();
    const QWidget* surface = m_row == 0 ? static_cast<QWidget*>(m_grid->horizontalHeader()->viewport())
                                        : m_grid->viewport();
    return QRect(surface->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::State CGXGridAccessibleCell::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (shownRect().isEmpty()) {
        state.invisible = true;
        state.offscreen = true;
    }
    if (m_row == 0)
        return state;
    CGXStyle style;
    m_grid->ComposeStyleRowCol(m_row, m_col, style);
    if (m_col == 0 || !style.GetEnabled()) {
        state.disabled = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.editable = true;
    state.selected = isSelected();
    state.focused = isCurrent() && m_grid->hasFocus();
    return state;
}

QList<QAccessibleInterface*> CGXGridAccessibleCell::columnHeaderCells() const
{
    const auto* grid = dynamic_cast<const CGXGridAccessible*>(parent());
    QAccessibleInterface* heading = grid && m_row != 0 ? grid->columnHeaderCell(static_cast<int>(m_col)) : nullptr;
    return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
}

void* CGXGridAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
}

bool CGXGridAccessibleCell::isSelected() const
{
    if (!isValid() || m_row == 0 || m_col == 0)
        return false;
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    return m_grid->GetSelectedRows(top, bottom) ? m_grid->IsRowSelected(m_row) : isCurrent();
}

bool CGXGridAccessibleCell::isCurrent() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return m_grid->GetCurrentCell(row, col) && row == m_row && col == m_col;
}
