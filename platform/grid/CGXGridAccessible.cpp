#include "CGXGridAccessible.h"

#include "CGXGridAccessibleCell.h"
#include "CGXGridWnd.h"

CGXGridAccessible::CGXGridAccessible(CGXGridWnd* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

CGXGridAccessible::~CGXGridAccessible()
{
    for (const auto& [cell, kept] : m_cells)
        QAccessible::deleteAccessibleInterface(kept.id);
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
    const CellKey key(row, col);
    const auto found = m_cells.find(key);
    if (found != m_cells.end()) {
        m_uses.splice(m_uses.begin(), m_uses, found->second.use);
        return QAccessible::accessibleInterface(found->second.id);
    }
    auto* cell = new CGXGridAccessibleCell(grid(), row, col);
    m_uses.push_front(key);
    m_cells.emplace(key, Kept{QAccessible::registerAccessibleInterface(cell), m_uses.begin()});
    dropOldCells();
    return cell;
}

void CGXGridAccessible::dropOldCells() const
{
    // Each cell is looked at once at most: one always kept goes to the front.
    for (std::size_t looked = m_uses.size(); m_cells.size() > kKeptCells && looked > 0; --looked) {
        const CellKey oldest = m_uses.back();
        if (alwaysKept(oldest)) {
            m_uses.splice(m_uses.begin(), m_uses, std::prev(m_uses.end()));
            continue;
        }
        m_uses.pop_back();
        const auto kept = m_cells.find(oldest);
        QAccessible::deleteAccessibleInterface(kept->second.id);
        m_cells.erase(kept);
    }
}

bool CGXGridAccessible::alwaysKept(const CellKey& cell) const
{
    const auto [row, col] = cell;
    if (row == 0)
        return true;
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    if (grid()->GetCurrentCell(currentRow, currentCol) && currentRow == row && currentCol == col)
        return true;
    return row <= grid()->GetRowCount() && grid()->viewport()->rect().intersects(grid()->CalcRectFromRowCol(row, col));
}

int CGXGridAccessible::selectedCellCount() const
{
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    if (grid()->GetSelectedRows(top, bottom))
        return static_cast<int>((bottom - top + 1) * grid()->GetColCount());
    return focusChild() ? 1 : 0;
}

QList<QAccessibleInterface*> CGXGridAccessible::selectedCells() const
{
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    if (!grid()->GetSelectedRows(top, bottom)) {
        if (QAccessibleInterface* current = focusChild())
            return {current};
        return {};
    }
    QList<QAccessibleInterface*> cells;
    for (ROWCOL row = top; row <= bottom && std::size_t(cells.size()) < kListedCells; ++row) {
        for (ROWCOL col = 1; col <= grid()->GetColCount() && std::size_t(cells.size()) < kListedCells; ++col)
            cells.append(gridCell(row, col));
    }
    return cells;
}

int CGXGridAccessible::selectedRowCount() const
{
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    return grid()->GetSelectedRows(top, bottom) ? static_cast<int>(bottom - top + 1) : 0;
}

QList<int> CGXGridAccessible::selectedRows() const
{
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    QList<int> rows;
    if (grid()->GetSelectedRows(top, bottom)) {
        rows.reserve(static_cast<qsizetype>(bottom - top + 1));
        for (ROWCOL row = top; row <= bottom; ++row)
            rows.append(static_cast<int>(row - 1));
    }
    return rows;
}

bool CGXGridAccessible::isRowSelected(int row) const
{
    return row >= 0 && grid()->IsRowSelected(static_cast<ROWCOL>(row) + 1);
}

int CGXGridAccessible::columnCount() const
{
    return static_cast<int>(grid()->GetColCount()) + 1;
}

int CGXGridAccessible::rowCount() const
{
    return static_cast<int>(grid()->GetRowCount());
}
