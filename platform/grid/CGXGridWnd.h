#pragma once
// The grid window: a table view whose cells live nowhere in the grid. A derived window
// supplies each cell through GetStyleRowCol when a cell is drawn or edited, and receives
// each edit through StoreStyleRowCol. Only the cells on the screen are ever asked for, and
// the view's model holds only the rows on the screen and a margin around them (the grid
// maps its scroll bar over all rows itself), so a grid of a million rows costs what a grid
// of sixteen does. All rows have one height.
//
// Grid coordinates: row 0 is the heading row (the view's horizontal header), rows 1..n are
// cells; column 0 is the row-heading column (drawn as a heading, never current or edited),
// columns 1..m are cells.

#include "CGXGridParam.h"
#include "CGXRange.h"
#include "CGXStyle.h"
#include "CWnd.h"
#include "GXDefs.h"

#include <QAccessible>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <map>
#include <optional>
#include <string>

class CGXControl;
class CGXGridDelegate;
class CGXGridModel;

class CGXGridWnd : public QTableView, public CWnd {
    Q_OBJECT
public:
    explicit CGXGridWnd(QWidget* parent = nullptr);
    ~CGXGridWnd() override;

    // A dialog places the grid on its template control with SubclassDlgItem, then runs the
    // grid's initial update (OnGridInitialUpdate) with Initialize.
    void Initialize();

    // Shape. Counts leave the heading row and column out.
    BOOL SetRowCount(ROWCOL rows, UINT flags = GX_UPDATENOW);
    BOOL SetColCount(ROWCOL cols, UINT flags = GX_UPDATENOW);
    ROWCOL GetRowCount() const;
    ROWCOL GetColCount() const;
    // Row 0 is the heading row: height 0 hides it. Any other row sets the height of all.
    BOOL SetRowHeight(ROWCOL from, ROWCOL to, int height, UINT flags = GX_UPDATENOW);
    int GetRowHeight(ROWCOL row) const;
    BOOL SetColWidth(ROWCOL from, ROWCOL to, int width, UINT flags = GX_UPDATENOW);
    int GetColWidth(ROWCOL col) const;

    // Styles of whole columns, kept by the grid as the base of every cell of the column.
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType modifyType = gxOverride,
                       int styleKind = 0, UINT flags = GX_UPDATENOW);
    // The style a cell is drawn and edited with: its column's (without the column's value,
    // which is its heading), then GetStyleRowCol's.
    void ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style);
    // Cells to stand out, each with a note a screen reader hears after its value; the marker
    // is asked for every cell drawn or read out and says "" for a cell it does not mark.
    void SetCellMarker(std::function<std::string(ROWCOL row, ROWCOL col)> marker);
    std::string GetCellMark(ROWCOL row, ROWCOL col) const;
    // Hands an edited text to StoreStyleRowCol; focus changes while it runs (a message box)
    // are no focus loss.
    BOOL SetValueRowCol(ROWCOL row, ROWCOL col, const std::string& value);

    // Cell editors by control id, named by the string resource of that id. The grid deletes
    // those it is told to; the default one edits cells whose style names no registered id.
    void RegisterControl(WORD id, CGXControl* control, BOOL isDefault = FALSE, BOOL deleteWithGrid = TRUE);
    CGXControl* GetRegisteredControl(WORD id) const;
    // The editor open on the current cell, or null.
    CGXControl* GetEditingControl() const { return m_editingControl; }

    // The current cell. (GX_INVALID, GX_INVALID) leaves the grid without one; heading and
    // disabled cells cannot become current. A pending edit is stored first.
    virtual BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW);
    BOOL GetCurrentCell(ROWCOL& row, ROWCOL& col) const;
    // Between the current cell and its open editor: TRUE stores the editor's text, FALSE
    // loads the editor from the cell again.
    BOOL TransferCurrentCell(BOOL saveAndValidate = TRUE, UINT flags = GX_UPDATENOW);

    // The selection: one run of rows, kept as a range and drawn by the delegate (the view's own
    // selection model holds the current cell only, whatever the depth). Shift with a click or a
    // move extends it from its anchor, where the last plain click or move left the current cell;
    // a plain click or move removes it; a drag with the left button selects from the anchor to
    // the cell under the mouse. It outlives the current cell, scrolling and focus losses.
    // A rows range selects (clipped to the rows there are, its top the anchor); select FALSE
    // removes the selection.
    void SelectRange(const CGXRange& range, BOOL select = TRUE, UINT flags = GX_UPDATENOW);
    // FALSE when nothing is selected.
    BOOL GetSelectedRows(ROWCOL& top, ROWCOL& bottom) const;
    BOOL IsRowSelected(ROWCOL row) const { return m_selection.IsRowInRange(row); }
    // Selects every row.
    void selectAll() override;
    // The menu the right button, the context menu key and Shift+F10 open over the cells; the
    // grid does not own it.
    void SetContextMenu(QMenu* menu) { m_contextMenu = menu; }

    void SetTopRow(ROWCOL row, UINT flags = GX_UPDATENOW);
    ROWCOL GetTopRow() const;
    // Scrolls the least that brings the cell's row on the screen.
    BOOL ScrollCellInView(ROWCOL row, ROWCOL col, UINT flags = GX_UPDATENOW);
    // The cell's rectangle in the viewport, on the screen or not.
    QRect CalcRectFromRowCol(ROWCOL row, ROWCOL col) const;
    // Between grid cells and the model's indexes: only the rows the model exposes have an
    // index (the others give an invalid one); an invalid index is row 0.
    QModelIndex indexOfCell(ROWCOL row, ROWCOL col) const;
    ROWCOL rowOfIndex(const QModelIndex& index) const;
    // GX_UPDATENOW repaints at once, anything else later; nothing while updates are locked.
    void Redraw(UINT flags = GX_INVALIDATE, BOOL recalc = TRUE);
    // Returns the previous state.
    BOOL LockUpdate(BOOL lock = TRUE);
    BOOL IsLockUpdate() const { return m_lockUpdate; }
    CGXGridParam* GetParam() { return &m_param; }

    // Raised by a cell editor while it hides itself, so that the focus it gives away is no
    // focus loss to react to.
    BOOL m_bIgnoreFocus = FALSE;

    virtual void OnGridInitialUpdate();
    // Cells of rows >= 1 are not kept: the base answers FALSE and leaves the style alone.
    // Row 0 holds the column styles.
    virtual BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int styleKind);
    // The base keeps column styles (row 0) and accepts cells without keeping them.
    virtual BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType modifyType,
                                  int styleKind);
    // A left click released on the cell it was pressed on; the press made it current.
    virtual BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT keyFlags, QPoint point);
    // The focus left the grid and its editors for good (not for a popup menu).
    virtual void OnKillFocus(QWidget* newFocus);

    // The delegate's side of an edit.
    CGXControl* BeginEditing(ROWCOL row, ROWCOL col);
    void EndEditing();

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void selectedRowsChanged();
    void currentCellMoved();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyboardSearch(const QString& search) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    struct Registration {
        CGXControl* control;
        bool owned;
    };

    void noteFocusOut(const QFocusEvent& event);
    // Vertical geometry over all rows, in the rows' uniform height.
    int uniformRowHeight() const;
    int rowsInViewport() const;
    int maxTopIndex() const;
    qint64 contentOffset() const;
    int topIndexFor(ROWCOL row, ScrollHint hint) const;
    void scrollToRow(ROWCOL row, ScrollHint hint);
    // Makes the model expose the rows on the screen and the current row.
    void moveRowWindow();
    ROWCOL currentRow() const;
    void notifyAccessible(QAccessible::Event type, const QModelIndex& index);
    bool cellEnabled(ROWCOL row, ROWCOL col);
    // The first row from `from` on, stepping by `step`, whose cell in col is enabled; 0 for none.
    ROWCOL nextEnabledRow(qint64 from, ROWCOL col, int step);
    ROWCOL nextEnabledCol(ROWCOL row, qint64 from, int step);
    ROWCOL lastColumnOf(ROWCOL from, ROWCOL to) const;
    void applyColumnWidths();
    // After the current cell moved from row `from` by a click or a key: Shift extends the
    // selection from the anchor, anything else removes it and anchors at the new row.
    void followMove(ROWCOL from, Qt::KeyboardModifiers modifiers);
    void setSelection(const CGXRange& rows, UINT flags);
    QPoint keyboardMenuPoint() const;
    void openContextMenu(QPoint globalPos);
    CGXControl* defaultControl();
    bool isControlWidget(const QObject* object) const;

    CGXGridModel* m_model;
    CGXGridDelegate* m_delegate;
    CGXGridParam m_param;
    std::map<ROWCOL, CGXStyle> m_columnStyles;
    std::map<ROWCOL, int> m_columnWidths;
    std::map<WORD, Registration> m_controls;
    CGXControl* m_defaultControl = nullptr;
    CGXControl* m_editingControl = nullptr;
    QPersistentModelIndex m_pressedIndex;
    QPointer<QMenu> m_contextMenu;
    CGXRange m_selection;
    ROWCOL m_anchorRow = 0;
    BOOL m_lockUpdate = FALSE;
    bool m_storing = false;
    // The scroll bar's value: the index of the top row. While the view lays itself out over
    // the model's rows it moves the bar, and those moves are not scrolls.
    int m_topIndex = 0;
    bool m_layingOut = false;
    // While a paint runs, the cell composed last is kept: the view asks a cell for its flags
    // and then draws it, and the second must not format the cell again.
    struct ComposedCell {
        ROWCOL row;
        ROWCOL col;
        CGXStyle style;
    };
    bool m_painting = false;
    std::optional<ComposedCell> m_paintedCell;
};

class CDataExchange;

// The grid's part of a dialog's data exchange: when saving, the edit still open in the
// grid is stored.
void GXDDX_Grid(CDataExchange* pDX, CGXGridWnd& grid);
