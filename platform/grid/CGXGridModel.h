#pragma once
// The grid's cells as a Qt model. It keeps the shape only: every cell is asked of the grid
// window when a view needs it, and every edit is handed to the grid window.
// The model exposes a window of the grid's rows, not all of them: a view keeps a few bytes
// for every row its model has, and a grid may have a million. The window is a run of
// consecutive grid rows; the grid's current row, when it lies outside that run, comes before
// it, so that the current cell and its open editor keep their index while the window moves.
// Model columns are grid columns, the row-heading column first.

#include "GXDefs.h"

#include <QAbstractTableModel>

class CGXGridWnd;

class CGXGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Window {
        ROWCOL first = 1;   // grid row of the run's first row
        ROWCOL rows = 0;    // rows in the run
        ROWCOL pinned = 0;  // the current row outside the run; 0 for none
        bool operator==(const Window&) const = default;
    };

    explicit CGXGridModel(CGXGridWnd& grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Grid rows, the heading row not counted.
    ROWCOL depth() const { return m_depth; }
    // Rows beyond the new depth leave the window.
    void setDepth(ROWCOL rows);
    void setColumnCount(int columns);

    const Window& window() const { return m_window; }
    // Indexes kept by the views (the current cell, its editor, the selection) follow their
    // grid rows; those whose row leaves become invalid.
    void setWindow(const Window& window);

    ROWCOL gridRow(int modelRow) const { return gridRowIn(m_window, modelRow); }
    // -1 when the row is not exposed.
    int modelRow(ROWCOL gridRow) const { return modelRowIn(m_window, gridRow); }

private:
    static ROWCOL gridRowIn(const Window& window, int modelRow);
    static int modelRowIn(const Window& window, ROWCOL gridRow);

    CGXGridWnd& m_grid;
    ROWCOL m_depth = 0;
    Window m_window;
    int m_columns = 1;  // the row-heading column is always there
};
