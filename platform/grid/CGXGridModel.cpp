#include "CGXGridModel.h"

#include "CGXGridWnd.h"
#include "CGXStyle.h"

#include <algorithm>

namespace {

ROWCOL gridCol(const QModelIndex& index)
{
    return static_cast<ROWCOL>(index.column());
}

} // namespace

CGXGridModel::CGXGridModel(CGXGridWnd& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

int CGXGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_window.rows + (m_window.pinned ? 1 : 0));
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
    m_grid.ComposeStyleRowCol(gridRow(index.row()), gridCol(index), style);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(style.GetAlignmentFlags() | Qt::AlignVCenter);
    return QString::fromStdString(style.GetValue());
}

bool CGXGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const bool stored = m_grid.SetValueRowCol(gridRow(index.row()), gridCol(index), value.toString().toStdString());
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
    m_grid.ComposeStyleRowCol(gridRow(index.row()), gridCol(index), style);
    if (!style.GetEnabled())
        return Qt::NoItemFlags;
    if (style.GetControl() == GX_IDS_CTRL_STATIC)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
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

void CGXGridModel::setDepth(ROWCOL rows)
{
    m_depth = rows;
    Window window = m_window;
    if (window.first > rows) {
        window.first = 1;
        window.rows = 0;
    }
    window.rows = std::min(window.rows, rows - window.first + 1);
    if (window.pinned > rows)
        window.pinned = 0;
    setWindow(window);
}

void CGXGridModel::setWindow(const Window& window)
{
    if (window == m_window)
        return;
    // Sorting is the nearest hint: only rows move, and the columns (their widths) stay.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = modelRowIn(window, gridRowIn(m_window, index.row()));
        to.append(row < 0 ? QModelIndex() : createIndex(row, index.column()));
    }
    m_window = window;
    changePersistentIndexList(from, to);
    emit layoutChanged({}, VerticalSortHint);
}

ROWCOL CGXGridModel::gridRowIn(const Window& window, int modelRow)
{
    if (window.pinned) {
        if (modelRow == 0)
            return window.pinned;
        --modelRow;
    }
    return window.first + static_cast<ROWCOL>(modelRow);
}

int CGXGridModel::modelRowIn(const Window& window, ROWCOL gridRow)
{
    const int before = window.pinned ? 1 : 0;
    if (window.pinned && gridRow == window.pinned)
        return 0;
    if (gridRow < window.first || gridRow - window.first >= window.rows)
        return -1;
    return static_cast<int>(gridRow - window.first) + before;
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
