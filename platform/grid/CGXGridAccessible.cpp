#include "CGXGridAccessible.h"

#include "CGXGridAccessibleCell.h"
#include "CGXGridWnd.h"

CGXGridAccessible::CGXGridAccessible(CGXGridWnd* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

CGXGridAccessible::~CGXGridAccessible()
{
    for (const auto& [cell, id] : m_cells)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* CGXGridAccessible::create(const QString&, QObject* object)
{
    auto* grid = qobject_cast<CGXGridWnd*>(object);
    return grid ? new CGXGridAccessible(grid) : nullptr;
}

int CGXGridAccessible::childIndex(const CGXGridWnd& grid, ROWCOL row, ROWCOL col)
{
    return static_cast<int>((row - 1) * (grid.GetColCount() + 1) + col);
}

CGXGridWnd* CGXGridAccessible::grid() const
{
    return static_cast<CGXGridWnd*>(widget());
}

int CGXGridAccessible::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface* CGXGridAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    return cellAt(index / columns, index % columns);
}

int CGXGridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    auto* cell = child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* CGXGridAccessible::childAt(int x, int y) const
{
    const QPoint point = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = grid()->indexAt(point);
    if (!index.isValid() || !grid()->viewport()->rect().contains(point))
        return nullptr;
    return cellAt(static_cast<int>(grid()->rowOfIndex(index) - 1), index.column());
}

QAccessibleInterface* CGXGridAccessible::focusChild() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!grid()->GetCurrentCell(row, col))
        return nullptr;
    return cellAt(static_cast<int>(row - 1), static_cast<int>(col));
}

void* CGXGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* CGXGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return gridCell(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column));
}

QAccessibleInterface* CGXGridAccessible::columnHeaderCell(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    return gridCell(0, static_cast<ROWCOL>(column));
}

QString CGXGridAccessible::columnDescription(int column) const
{
    QAccessibleInterface* heading = columnHeaderCell(column);
    return heading ? heading->text(QAccessible::Name) : QString();
}

QAccessibleInterface* CGXGridAccessible::gridCell(ROWCOL row, ROWCOL col) const
{
    const auto key = std::pair(row, col);
    const auto found = m_cells.find(key);
    if (found != m_cells.end())
        return QAccessible::accessibleInterface(found->second);
    auto* cell = new CGXGridAccessibleCell(grid(), row, col);
    m_cells.emplace(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int CGXGridAccessible::selectedCellCount() const
{
    return focusChild() ? 1 : 0;
}

QList<QAccessibleInterface*> CGXGridAccessible::selectedCells() const
{
    if (QAccessibleInterface* current = focusChild())
        return {current};
    return {};
}

int CGXGridAccessible::columnCount() const
{
    return static_cast<int>(grid()->GetColCount()) + 1;
}

int CGXGridAccessible::rowCount() const
{
    return static_cast<int>(grid()->GetRowCount());
}
