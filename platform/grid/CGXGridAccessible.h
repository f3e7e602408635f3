#pragma once
// The grid as a table for assistive tools: every grid row is a table row (the model behind the
// view holds only a window of them), every grid column a table column, the row-heading column
// first. Cells are made when first asked for and live as long as the grid's interface.

#include "GXDefs.h"

#include <QAccessibleWidget>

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
    QList<QAccessibleInterface*> selectedCells() const override;
    // A column's heading, the value of its heading row (row 0) cell, shown or not.
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // A grid selects single cells, never rows or columns.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells name grid rows, not model rows: a change of the model's window changes none.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The heading cell of a column (grid row 0), or null.
    QAccessibleInterface* columnHeaderCell(int column) const;

private:
    CGXGridWnd* grid() const;
    QAccessibleInterface* gridCell(ROWCOL row, ROWCOL col) const;

    mutable std::map<std::pair<ROWCOL, ROWCOL>, QAccessible::Id> m_cells;
};
