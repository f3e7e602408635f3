#pragma once
// The grid's cells as a Qt model. It keeps the shape only: every cell is asked of the grid
// window when a view needs it, and every edit is handed to the grid window.
// Model rows are grid rows less one (the heading row is the view's header); model columns
// are grid columns, the row-heading column first.

#include <QAbstractTableModel>

class CGXGridWnd;

class CGXGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CGXGridModel(CGXGridWnd& grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRowCount(int rows);
    void setColumnCount(int columns);

private:
    CGXGridWnd& m_grid;
    int m_rows = 0;
    int m_columns = 1;  // the row-heading column is always there
};
