#include "CGXGridModel.h"

#include "CGXGridWnd.h"
#include "CGXStyle.h"

namespace {

ROWCOL gridRow(const QModelIndex& index)
{
    return static_cast<ROWCOL>(index.row()) + 1;
}

ROWCOL gridCol(const QModelIndex& index)
{
    return static_cast<ROWCOL>(index.column());
}

} // namespace

CGXGridModel::CGXGridModel(CGXGridWnd& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

int CGXGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CGXGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CGXGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return QVariant();
    CGXStyle style;
    m_grid.ComposeStyleRowCol(gridRow(index), gridCol(index), style);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(style.GetAlignmentFlags() | Qt::AlignVCenter);
    return QString::fromStdString(style.GetValue());
}

bool CGXGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const bool stored = m_grid.SetValueRowCol(gridRow(index), gridCol(index), value.toString().toStdString());
    // Whether taken or refused, the cell shows what the grid window has now.
    emit dataChanged(index, index);
    return stored;
}

Qt::ItemFlags CGXGridModel::flags(const QModelIndex& index) const
{
    // The row-heading column is no cell: it can be neither current nor edited.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() == 0)
        return Qt::NoItemFlags;
    CGXStyle style;
    m_grid.ComposeStyleRowCol(gridRow(index), gridCol(index), style);
    if (!style.GetEnabled())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant CGXGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns)
        return QVariant();
    CGXStyle style;
    m_grid.ComposeStyleRowCol(0, static_cast<ROWCOL>(section), style);
    return QString::fromStdString(style.GetValue());
}

void CGXGridModel::setRowCount(int rows)
{
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void CGXGridModel::setColumnCount(int columns)
{
    if (columns > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    } else if (columns < m_columns) {
        beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
        m_columns = columns;
        endRemoveColumns();
    }
}
