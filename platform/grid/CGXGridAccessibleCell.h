#pragma once
// One cell of the grid as assistive tools see it: grid row and column, its text and its place
// on the screen, read from the grid whenever asked. A cell does not depend on the rows the
// grid's model exposes, so any row can be read. Row 0 is the heading row: its cells are the
// column headers. Where the row-heading column has a heading, a cell's name says its row by
// it ("Address 1F: 3C").

#include "GXDefs.h"

#include <QAccessibleInterface>
#include <QPointer>

class CGXGridWnd;

class CGXGridAccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CGXGridAccessibleCell(CGXGridWnd* grid, ROWCOL row, ROWCOL col);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return m_row == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Rows and columns as the table counts them: from 0, the row-heading column first.
    int columnIndex() const override { return static_cast<int>(m_col); }
    int rowIndex() const override { return static_cast<int>(m_row - 1); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool isCurrent() const;
    QString value(ROWCOL row, ROWCOL col) const;
    // The cell's place in the viewport (the heading row's in the grid); empty where it is
    // not on the screen.
    QRect shownRect() const;

    QPointer<CGXGridWnd> m_grid;
    ROWCOL m_row;
    ROWCOL m_col;
};
