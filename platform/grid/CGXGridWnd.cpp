#include "CGXGridWnd.h"

#include "CDataExchange.h"
#include "CGXControl.h"
#include "CGXGridAccessible.h"
#include "CGXEditControl.h"
#include "CGXGridDelegate.h"
#include "CGXGridModel.h"
#include "ResourceChain.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

UINT keyFlags(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) | (modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
}

// The keys that move the current cell up or down the rows, and with Shift extend the selection.
constexpr int kRowMoveKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

bool movesRows(int key)
{
    return std::find(std::begin(kRowMoveKeys), std::end(kRowMoveKeys), key) != std::end(kRowMoveKeys);
}

bool asksForMenu(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Menu || (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

} // namespace

CGXGridWnd::CGXGridWnd(QWidget* parent)
    : QTableView(parent), CWnd(this), m_model(new CGXGridModel(*this)), m_delegate(new CGXGridDelegate(*this))
{
    // Assistive tools read every grid through the grid's own table interface.
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(&CGXGridAccessible::create); });
    setModel(m_model);
    setItemDelegate(m_delegate);

    // Uniform rows: the view places any row by arithmetic and never measures one.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setHighlightSections(false);

    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setVerticalScrollMode(ScrollPerItem);
    // Tab leaves the grid for the dialog's next control, as in a dialog; in an open cell
    // editor it stores the edit first.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
}

CGXGridWnd::~CGXGridWnd()
{
    m_editingControl = nullptr;
    for (const auto& [id, registration] : m_controls) {
        QWidget* widget = registration.control->GetWidget();
        widget->removeEventFilter(this);
        if (registration.owned)
            delete registration.control;
        else
            widget->setParent(nullptr);
    }
}

void CGXGridWnd::Initialize()
{
    OnGridInitialUpdate();
}

BOOL CGXGridWnd::SetRowCount(ROWCOL rows, UINT flags)
{
    if (rows > static_cast<ROWCOL>(INT_MAX))
        return FALSE;
    m_model->setDepth(rows);
    if (m_selection.IsRows() && m_selection.bottom > rows)
        setSelection(m_selection.top > rows ? CGXRange() : CGXRange().SetRows(m_selection.top, rows), GX_INVALIDATE);
    updateGeometries();
    Redraw(flags);
    return TRUE;
}

BOOL CGXGridWnd::SetColCount(ROWCOL cols, UINT flags)
{
    if (cols >= static_cast<ROWCOL>(INT_MAX))
        return FALSE;
    m_model->setColumnCount(static_cast<int>(cols) + 1);
    applyColumnWidths();
    Redraw(flags);
    return TRUE;
}

ROWCOL CGXGridWnd::GetRowCount() const
{
    return m_model->depth();
}

ROWCOL CGXGridWnd::GetColCount() const
{
    return static_cast<ROWCOL>(m_model->columnCount() - 1);
}

BOOL CGXGridWnd::SetRowHeight(ROWCOL from, ROWCOL to, int height, UINT flags)
{
    if (from == 0) {
        horizontalHeader()->setVisible(height > 0);
        if (height > 0)
            horizontalHeader()->setFixedHeight(height);
        from = 1;
    }
    if (from <= to)
        verticalHeader()->setDefaultSectionSize(height);
    Redraw(flags);
    return TRUE;
}

int CGXGridWnd::GetRowHeight(ROWCOL row) const
{
    if (row == 0)
        return horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    return uniformRowHeight();
}

BOOL CGXGridWnd::SetColWidth(ROWCOL from, ROWCOL to, int width, UINT flags)
{
    for (std::uint64_t col = from; col <= lastColumnOf(from, to); ++col)
        m_columnWidths[static_cast<ROWCOL>(col)] = width;
    applyColumnWidths();
    Redraw(flags);
    return TRUE;
}

int CGXGridWnd::GetColWidth(ROWCOL col) const
{
    const auto found = m_columnWidths.find(col);
    return found != m_columnWidths.end() ? found->second : horizontalHeader()->defaultSectionSize();
}

BOOL CGXGridWnd::SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType modifyType, int styleKind,
                               UINT flags)
{
    if (!range.IsCols())
        return FALSE;
    BOOL stored = TRUE;
    for (std::uint64_t col = range.left; col <= lastColumnOf(range.left, range.right); ++col)
        stored = StoreStyleRowCol(0, static_cast<ROWCOL>(col), &style, modifyType, styleKind) && stored;
    Redraw(flags);
    return stored;
}

void CGXGridWnd::SetCellMarker(std::function<std::string(ROWCOL row, ROWCOL col)> marker)
{
    m_delegate->setMarker(std::move(marker));
    viewport()->update();
}

std::string CGXGridWnd::GetCellMark(ROWCOL row, ROWCOL col) const
{
    return m_delegate->markOf(row, col);
}

void CGXGridWnd::ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style)
{
    if (m_painting && m_paintedCell && m_paintedCell->row == row && m_paintedCell->col == col) {
        style = m_paintedCell->style;
        return;
    }
    style.Free();
    GetStyleRowCol(0, col, style, gxCopy, 0);
    if (row != 0) {
        // The heading row's value is the column's heading, not a value for its cells.
        style.SetIncludeValue(FALSE);
        GetStyleRowCol(row, col, style, gxOverride, 0);
    }
    if (m_painting)
        m_paintedCell = ComposedCell{row, col, style};
}

void CGXGridWnd::paintEvent(QPaintEvent* event)
{
    const QScopedValueRollback painting(m_painting, true);
    QTableView::paintEvent(event);
    m_paintedCell.reset();
}

BOOL CGXGridWnd::SetValueRowCol(ROWCOL row, ROWCOL col, const std::string& value)
{
    CGXStyle style;
    style.SetValue(value);
    const QScopedValueRollback storing(m_storing, true);
    return StoreStyleRowCol(row, col, &style, gxOverride, 0);
}

void CGXGridWnd::RegisterControl(WORD id, CGXControl* control, BOOL isDefault, BOOL deleteWithGrid)
{
    const auto previous = m_controls.find(id);
    if (previous != m_controls.end() && previous->second.control != control) {
        if (m_defaultControl == previous->second.control)
            m_defaultControl = nullptr;
        if (previous->second.owned)
            delete previous->second.control;
    }
    m_controls[id] = Registration{control, deleteWithGrid != FALSE};
    QWidget* widget = control->GetWidget();
    if (widget->parentWidget() != viewport()) {
        widget->setParent(viewport());
        widget->hide();
    }
    widget->installEventFilter(this);
    // A control's name is the string resource of its id.
    if (const std::optional<std::string> name = mfc::loadString(id))
        widget->setAccessibleName(QString::fromStdString(*name));
    if (isDefault)
        m_defaultControl = control;
}

CGXControl* CGXGridWnd::GetRegisteredControl(WORD id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second.control : nullptr;
}

BOOL CGXGridWnd::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags)
{
    if (row == GX_INVALID || col == GX_INVALID) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
        Redraw(flags);
        return TRUE;
    }
    if (row < 1 || row > GetRowCount() || col < 1 || col > GetColCount() || !cellEnabled(row, col))
        return FALSE;
    if (!indexOfCell(row, col).isValid())
        scrollToRow(row, EnsureVisible);
    const QModelIndex index = indexOfCell(row, col);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (flags & GX_SCROLLINVIEW)
        scrollTo(index);
    Redraw(flags);
    return TRUE;
}

BOOL CGXGridWnd::GetCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return FALSE;
    row = rowOfIndex(index);
    col = static_cast<ROWCOL>(index.column());
    return TRUE;
}

BOOL CGXGridWnd::TransferCurrentCell(BOOL saveAndValidate, UINT flags)
{
    CGXControl* control = m_editingControl;
    if (!control)
        return TRUE;
    BOOL result = TRUE;
    if (!saveAndValidate) {
        control->Init(control->m_nRow, control->m_nCol);
    } else if (control->GetModify()) {
        const QModelIndex index = indexOfCell(control->m_nRow, control->m_nCol);
        result = m_model->setData(index, QString::fromStdString(control->GetCurrentText())) ? TRUE : FALSE;
    }
    Redraw(flags);
    return result;
}

void CGXGridWnd::SelectRange(const CGXRange& range, BOOL select, UINT flags)
{
    const ROWCOL rows = GetRowCount();
    if (!select || !range.IsRows() || rows == 0 || range.bottom < 1 || range.top > rows) {
        setSelection(CGXRange(), flags);
        return;
    }
    const CGXRange clipped = CGXRange().SetRows(std::max<ROWCOL>(range.top, 1), std::min(range.bottom, rows));
    m_anchorRow = clipped.top;
    setSelection(clipped, flags);
}

BOOL CGXGridWnd::GetSelectedRows(ROWCOL& top, ROWCOL& bottom) const
{
    if (!m_selection.IsRows())
        return FALSE;
    top = m_selection.top;
    bottom = m_selection.bottom;
    return TRUE;
}

void CGXGridWnd::selectAll()
{
    const ROWCOL anchor = m_anchorRow;
    SelectRange(CGXRange().SetRows(1, GetRowCount()), TRUE, GX_INVALIDATE);
    if (anchor != 0)
        m_anchorRow = anchor;
}

void CGXGridWnd::setSelection(const CGXRange& rows, UINT flags)
{
    if (rows == m_selection)
        return;
    m_selection = rows;
    Redraw(flags);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
    emit selectedRowsChanged();
}

void CGXGridWnd::followMove(ROWCOL from, Qt::KeyboardModifiers modifiers)
{
    const ROWCOL to = currentRow();
    if (to == 0)
        return;
    if (!(modifiers & Qt::ShiftModifier)) {
        m_anchorRow = to;
        setSelection(CGXRange(), GX_INVALIDATE);
        return;
    }
    if (m_anchorRow == 0 || m_anchorRow > GetRowCount())
        m_anchorRow = from != 0 ? from : to;
    setSelection(CGXRange().SetRows(m_anchorRow, to), GX_INVALIDATE);
}

void CGXGridWnd::SetTopRow(ROWCOL row, UINT flags)
{
    if (row < 1 || row > GetRowCount())
        return;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(static_cast<int>(row - 1));
    Redraw(flags);
}

ROWCOL CGXGridWnd::GetTopRow() const
{
    return static_cast<ROWCOL>(m_topIndex) + 1;
}

BOOL CGXGridWnd::ScrollCellInView(ROWCOL row, ROWCOL, UINT flags)
{
    if (row < 1 || row > GetRowCount())
        return FALSE;
    executeDelayedItemsLayout();
    scrollToRow(row, EnsureVisible);
    Redraw(flags);
    return TRUE;
}

QRect CGXGridWnd::CalcRectFromRowCol(ROWCOL row, ROWCOL col) const
{
    const int height = uniformRowHeight();
    const qint64 top = qint64(row - 1) * height - contentOffset();
    return QRect(columnViewportPosition(static_cast<int>(col)), static_cast<int>(top),
                 columnWidth(static_cast<int>(col)), height);
}

QModelIndex CGXGridWnd::indexOfCell(ROWCOL row, ROWCOL col) const
{
    const int modelRow = row >= 1 ? m_model->modelRow(row) : -1;
    return modelRow < 0 ? QModelIndex() : m_model->index(modelRow, static_cast<int>(col));
}

ROWCOL CGXGridWnd::rowOfIndex(const QModelIndex& index) const
{
    return index.isValid() ? m_model->gridRow(index.row()) : 0;
}

void CGXGridWnd::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    {
        // The view scrolls the columns; the rows are the grid's.
        const QScopedValueRollback layingOut(m_layingOut, true);
        QTableView::scrollTo(index, hint);
        verticalScrollBar()->setValue(m_topIndex);
    }
    scrollToRow(rowOfIndex(index), hint);
}

int CGXGridWnd::uniformRowHeight() const
{
    return std::max(1, verticalHeader()->defaultSectionSize());
}

int CGXGridWnd::rowsInViewport() const
{
    return std::max(1, viewport()->height() / uniformRowHeight());
}

int CGXGridWnd::maxTopIndex() const
{
    return std::max(0, static_cast<int>(GetRowCount()) - rowsInViewport());
}

// Where the rows' content starts above the viewport's top, in pixels. At the bar's end the
// last row sits on the viewport's bottom, as the item view places it.
qint64 CGXGridWnd::contentOffset() const
{
    const int last = maxTopIndex();
    if (last > 0 && m_topIndex >= last)
        return qint64(GetRowCount()) * uniformRowHeight() - viewport()->height();
    return qint64(m_topIndex) * uniformRowHeight();
}

// The top row index that shows row as the item view's scrollTo would.
int CGXGridWnd::topIndexFor(ROWCOL row, ScrollHint hint) const
{
    const int height = uniformRowHeight();
    const int viewportHeight = viewport()->height();
    const qint64 top = qint64(row - 1) * height - contentOffset();
    if (hint == EnsureVisible) {
        if (top < 0 || height > viewportHeight)
            hint = PositionAtTop;
        else if (top + height > viewportHeight)
            hint = PositionAtBottom;
        else
            return m_topIndex;
    }
    const int index = static_cast<int>(row - 1);
    switch (hint) {
    case PositionAtBottom:
        return std::max(0, index - std::max(0, viewportHeight / height - 1));
    case PositionAtCenter:
        return std::max(0, index - std::max(0, viewportHeight / 2 / height - 1));
    default:
        return index;
    }
}

void CGXGridWnd::scrollToRow(ROWCOL row, ScrollHint hint)
{
    verticalScrollBar()->setValue(topIndexFor(row, hint));
}

void CGXGridWnd::scrollContentsBy(int dx, int dy)
{
    if (dx != 0)
        QTableView::scrollContentsBy(dx, 0);
    if (dy != 0 && !m_layingOut) {
        m_topIndex = verticalScrollBar()->value();
        moveRowWindow();
    }
}

// The view sets the scroll bar for the model's rows; the grid sets it again for all of them.
void CGXGridWnd::updateGeometries()
{
    {
        const QScopedValueRollback layingOut(m_layingOut, true);
        QTableView::updateGeometries();
        QScrollBar* bar = verticalScrollBar();
        bar->setRange(0, maxTopIndex());
        bar->setPageStep(rowsInViewport());
        bar->setSingleStep(1);
        m_topIndex = std::clamp(m_topIndex, 0, maxTopIndex());
        bar->setValue(m_topIndex);
    }
    moveRowWindow();
}

// The table view would name the changed cells to assistive tools by their model rows; the
// grid names them by its own (the base of the table view does the rest).
// A drag of the left button over the cells moves the current cell under the mouse and
// selects from where it was pressed (or, pressed with Shift, from the anchor) to there.
void CGXGridWnd::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    notifyAccessible(QAccessible::Focus, current);
    QAbstractItemView::currentChanged(current, previous);
    moveRowWindow();
    if (state() == DragSelectingState)
        followMove(0, Qt::ShiftModifier);
    emit currentCellMoved();
}

void CGXGridWnd::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    notifyAccessible(QAccessible::SelectionAdd, selected.indexes().value(0));
    notifyAccessible(QAccessible::SelectionRemove, deselected.indexes().value(0));
    QAbstractItemView::selectionChanged(selected, deselected);
}

void CGXGridWnd::notifyAccessible(QAccessible::Event type, const QModelIndex& index)
{
    if (!QAccessible::isActive() || !index.isValid())
        return;
    QAccessibleEvent event(this, type);
    event.setChild(CGXGridAccessible::childIndex(*this, rowOfIndex(index), static_cast<ROWCOL>(index.column())));
    QAccessible::updateAccessibility(&event);
}

// The window is the rows on the screen with a screen's worth of rows on either side; it
// moves only when the screen leaves it, so that small scrolls keep it.
void CGXGridWnd::moveRowWindow()
{
    const ROWCOL depth = GetRowCount();
    const qint64 height = uniformRowHeight();
    const qint64 offset = contentOffset();
    CGXGridModel::Window window = m_model->window();
    if (depth == 0) {
        window = CGXGridModel::Window{};
    } else {
        const qint64 firstShown = std::max<qint64>(0, offset / height) + 1;
        const qint64 lastShown = std::min<qint64>(depth, (offset + std::max(1, viewport()->height()) - 1) / height + 1);
        const qint64 margin = rowsInViewport() + 1;
        const ROWCOL rows = static_cast<ROWCOL>(std::min<qint64>(depth, 3 * margin));
        const bool covers = window.rows == rows && window.first <= firstShown && lastShown < window.first + rows;
        if (!covers) {
            window.first = static_cast<ROWCOL>(std::clamp<qint64>(firstShown - margin, 1, qint64(depth) - rows + 1));
            window.rows = rows;
        }
    }
    const ROWCOL current = currentRow();
    const bool inside = current >= window.first && current - window.first < window.rows;
    window.pinned = current != 0 && !inside ? current : 0;
    m_model->setWindow(window);
    const qint64 above = qint64(window.first - 1) * height - (window.pinned ? height : 0);
    verticalHeader()->setOffset(static_cast<int>(offset - above));
    updateEditorGeometries();
    viewport()->update();
}

ROWCOL CGXGridWnd::currentRow() const
{
    return rowOfIndex(currentIndex());
}

bool CGXGridWnd::cellEnabled(ROWCOL row, ROWCOL col)
{
    if (col == 0)
        return false;
    CGXStyle style;
    ComposeStyleRowCol(row, col, style);
    return style.GetEnabled() != FALSE;
}

ROWCOL CGXGridWnd::nextEnabledRow(qint64 from, ROWCOL col, int step)
{
    for (qint64 row = from; row >= 1 && row <= qint64(GetRowCount()); row += step) {
        if (cellEnabled(static_cast<ROWCOL>(row), col))
            return static_cast<ROWCOL>(row);
    }
    return 0;
}

ROWCOL CGXGridWnd::nextEnabledCol(ROWCOL row, qint64 from, int step)
{
    for (qint64 col = from; col >= 1 && col <= qint64(GetColCount()); col += step) {
        if (cellEnabled(row, static_cast<ROWCOL>(col)))
            return static_cast<ROWCOL>(col);
    }
    return 0;
}

void CGXGridWnd::Redraw(UINT flags, BOOL)
{
    if (m_lockUpdate)
        return;
    if (flags & GX_UPDATENOW)
        viewport()->repaint();
    else if (flags & GX_INVALIDATE)
        viewport()->update();
}

BOOL CGXGridWnd::LockUpdate(BOOL lock)
{
    const BOOL previous = m_lockUpdate;
    m_lockUpdate = lock;
    viewport()->setUpdatesEnabled(!lock);
    return previous;
}

void CGXGridWnd::OnGridInitialUpdate() {}

BOOL CGXGridWnd::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int)
{
    if (row != 0)
        return FALSE;
    const auto found = m_columnStyles.find(col);
    if (found == m_columnStyles.end())
        return FALSE;
    style.ChangeStyle(found->second, modifyType);
    return TRUE;
}

BOOL CGXGridWnd::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType modifyType, int)
{
    if (row == 0)
        m_columnStyles[col].ChangeStyle(*style, modifyType);
    return TRUE;
}

BOOL CGXGridWnd::OnLButtonClickedRowCol(ROWCOL, ROWCOL, UINT, QPoint)
{
    return TRUE;
}

void CGXGridWnd::OnKillFocus(QWidget*)
{
    viewport()->update();
}

CGXControl* CGXGridWnd::BeginEditing(ROWCOL row, ROWCOL col)
{
    if (m_editingControl)
        return nullptr;
    CGXStyle style;
    ComposeStyleRowCol(row, col, style);
    CGXControl* control = style.GetControl() ? GetRegisteredControl(style.GetControl()) : nullptr;
    m_editingControl = control ? control : defaultControl();
    return m_editingControl;
}

void CGXGridWnd::EndEditing()
{
    if (m_editingControl)
        m_editingControl->SetActive(FALSE);
    m_editingControl = nullptr;
}

bool CGXGridWnd::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing && m_editingControl && !m_editingControl->IsActive())
        m_editingControl->SetActive(TRUE);
    return editing;
}

// Moves run over all rows, as the item view's do over its model's: past the window's edge
// the grid scrolls the target on the screen first, so that it has an index. Without a current
// cell a move starts at the first data cell on the screen (the item view would pick the
// heading column, which cannot be current).
QModelIndex CGXGridWnd::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        if (GetRowCount() > 0 && GetColCount() > 0)
            return m_model->index(std::max(rowAt(0), 0), 1);
        return QModelIndex();
    }
    if (action == MoveNext || action == MovePrevious)
        return QTableView::moveCursor(action, modifiers);
    const ROWCOL row = rowOfIndex(current);
    const ROWCOL col = static_cast<ROWCOL>(current.column());
    const qint64 height = uniformRowHeight();
    const qint64 viewportHeight = viewport()->height();
    ROWCOL toRow = row;
    ROWCOL toCol = col;
    switch (action) {
    case MoveUp:
        toRow = nextEnabledRow(qint64(row) - 1, col, -1);
        break;
    case MoveDown:
        toRow = nextEnabledRow(qint64(row) + 1, col, 1);
        break;
    case MoveLeft:
        toCol = nextEnabledCol(row, qint64(col) - 1, -1);
        break;
    case MoveRight:
        toCol = nextEnabledCol(row, qint64(col) + 1, 1);
        break;
    case MoveHome:
        toCol = nextEnabledCol(row, 1, 1);
        if (modifiers & Qt::ControlModifier)
            toRow = nextEnabledRow(1, toCol, 1);
        break;
    case MoveEnd:
        toCol = nextEnabledCol(row, GetColCount(), -1);
        if (modifiers & Qt::ControlModifier)
            toRow = nextEnabledRow(GetRowCount(), toCol, -1);
        break;
    case MovePageUp: {
        // The row a screen above the current row's bottom edge, or the first.
        const qint64 y = qint64(row) * height - 1 - viewportHeight;
        toRow = nextEnabledRow(y < 0 ? 1 : y / height + 1, col, 1);
        break;
    }
    case MovePageDown: {
        const qint64 y = qint64(row - 1) * height + viewportHeight;
        toRow = nextEnabledRow(std::min<qint64>(y / height + 1, GetRowCount()), col, -1);
        break;
    }
    default:
        break;
    }
    if (toRow == 0 || toCol == 0)
        return current;
    if (!indexOfCell(toRow, toCol).isValid())
        scrollToRow(toRow, EnsureVisible);
    return indexOfCell(toRow, toCol);
}

// Typing where no cell can be edited searches nothing: a search would read every row.
void CGXGridWnd::keyboardSearch(const QString&) {}

// Gaining the focus makes no current cell (the item view would pick the first one).
void CGXGridWnd::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CGXGridWnd::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    noteFocusOut(*event);
}

// A right click inside the selection keeps it for the context menu; any other click on a
// cell that becomes current starts or extends the selection there. A click on a row's heading
// cell makes the row's first cell that can be current current.
void CGXGridWnd::mousePressEvent(QMouseEvent* event)
{
    m_pressedIndex = indexAt(event->position().toPoint());
    const ROWCOL from = currentRow();
    const ROWCOL pressed = rowOfIndex(m_pressedIndex);
    const bool keep = event->button() == Qt::RightButton && IsRowSelected(pressed);
    QTableView::mousePressEvent(event);
    if (keep || !m_pressedIndex.isValid() || pressed == 0)
        return;
    if (m_pressedIndex.column() == 0) {
        if (event->button() != Qt::LeftButton)
            return;
        const ROWCOL col = nextEnabledCol(pressed, 1, 1);
        if (col == 0 || !SetCurrentCell(pressed, col))
            return;
    }
    if (currentRow() == pressed)
        followMove(from, event->modifiers());
}

void CGXGridWnd::keyPressEvent(QKeyEvent* event)
{
    if (asksForMenu(*event)) {
        openContextMenu(viewport()->mapToGlobal(keyboardMenuPoint()));
        event->accept();
        return;
    }
    const ROWCOL from = currentRow();
    QTableView::keyPressEvent(event);
    if (movesRows(event->key()))
        followMove(from, event->modifiers());
}

void CGXGridWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const bool byKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    openContextMenu(byKeyboard ? viewport()->mapToGlobal(keyboardMenuPoint()) : event->globalPos());
    event->accept();
}

void CGXGridWnd::openContextMenu(QPoint globalPos)
{
    if (m_contextMenu)
        m_contextMenu->exec(globalPos);
}

// Below the current cell where it is on the screen, else the viewport's top left corner.
QPoint CGXGridWnd::keyboardMenuPoint() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return QPoint(0, 0);
    const QRect cell = CalcRectFromRowCol(row, col);
    return viewport()->rect().intersects(cell) ? cell.bottomLeft() : QPoint(0, 0);
}

void CGXGridWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (event->button() == Qt::LeftButton && index.isValid() && index == m_pressedIndex)
        OnLButtonClickedRowCol(rowOfIndex(index), static_cast<ROWCOL>(index.column()),
                               keyFlags(event->modifiers()), point);
    m_pressedIndex = QPersistentModelIndex();
}

bool CGXGridWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isControlWidget(watched))
        noteFocusOut(*static_cast<QFocusEvent*>(event));
    return QTableView::eventFilter(watched, event);
}

// The grid and its editors are one for the focus: moving between them loses nothing, and
// neither does a menu, from the bar or a popup, or a message box raised while an edit is stored.
void CGXGridWnd::noteFocusOut(const QFocusEvent& event)
{
    if (m_storing || CWnd::isMenuFocusReason(event.reason()))
        return;
    QWidget* next = QApplication::focusWidget();
    if (next && (next == this || isAncestorOf(next)))
        return;
    OnKillFocus(next);
}

// A range may name columns the grid does not have yet (a layout set up before the columns);
// it never reaches further than its first column or the last column there is.
ROWCOL CGXGridWnd::lastColumnOf(ROWCOL from, ROWCOL to) const
{
    return std::min(to, std::max(from, GetColCount()));
}

void CGXGridWnd::applyColumnWidths()
{
    const int columns = m_model->columnCount();
    for (const auto& [col, width] : m_columnWidths) {
        if (col < static_cast<ROWCOL>(columns))
            setColumnWidth(static_cast<int>(col), width);
    }
}

CGXControl* CGXGridWnd::defaultControl()
{
    if (!m_defaultControl)
        RegisterControl(0, new CGXEditControl(this, 0), TRUE, TRUE);
    return m_defaultControl;
}

bool CGXGridWnd::isControlWidget(const QObject* object) const
{
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [object](const auto& entry) { return entry.second.control->GetWidget() == object; });
}

void GXDDX_Grid(CDataExchange* pDX, CGXGridWnd& grid)
{
    if (pDX->m_bSaveAndValidate)
        grid.TransferCurrentCell(TRUE);
}
