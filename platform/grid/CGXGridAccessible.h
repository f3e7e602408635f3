#pragma once
// The grid as a table for assistive tools: every grid row is a table row (the model behind the
// view holds only a window of them), every grid column a table column, the row-heading column
// first. The grid's selection is a run of rows: those rows are the table's selected rows and
// their cells its selected cells; without one the current cell is the one selected.
//
// Cells are made when first asked for. A reader that walks a deep grid would leave one for
// every cell it passed, so the table keeps those of the heading row, of the rows on the
// screen and of the current cell, and the kKeptCells used last besides; an older one is
// deleted (its id then finds nothing) and made anew when asked for again.

#include "GXDefs.h"

#include <QAccessibleWidget>

#include <cstddef>
#include <list>
#include <map>
#include <utility>

class CGXGridWnd;

class CGXGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CGXGridAccessible(CGXGridWnd* grid);
    ~CGXGridAccessible() override;

    // For QAccessible::installFactory: the interface of every grid window.
    static QAccessibleInterface* create(const QString& className, QObject* object);
    // The child number of a cell, as accessibility events name it.
    static int childIndex(const CGXGridWnd& grid, ROWCOL row, ROWCOL col);

    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    // The first kListedCells of them, from the top: the count says how many there are.
    QList<QAccessibleInterface*> selectedCells() const override;
    // A column's heading, the value of its heading row (row 0) cell, shown or not.
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // Assistive tools read the selection; they do not make it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells name grid rows, not model rows: a change of the model's window changes none.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The heading cell of a column (grid row 0), or null.
    QAccessibleInterface* columnHeaderCell(int column) const;

    static constexpr std::size_t kKeptCells = 1024;
    static constexpr std::size_t kListedCells = 256;

private:
    using CellKey = std::pair<ROWCOL, ROWCOL>;
    struct Kept {
        QAccessible::Id id;
        std::list<CellKey>::iterator use;
    };

    CGXGridWnd* grid() const;
    QAccessibleInterface* gridCell(ROWCOL row, ROWCOL col) const;
    // Deletes the cells used longest ago beyond kKeptCells, keeping those always kept.
    void dropOldCells() const;
    bool alwaysKept(const CellKey& cell) const;

    mutable std::map<CellKey, Kept> m_cells;
    // Most recently used first.
    mutable std::list<CellKey> m_uses;
};
