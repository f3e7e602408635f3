// The grid window over Qt's model/view: cells come from GetStyleRowCol and go to
// StoreStyleRowCol, nothing is kept, only what is on the screen is asked for, and edits run
// through the registered cell editors.

#include "CDataExchange.h"
#include "CGXDrawingAndFormatting.h"
#include "CGXEditControl.h"
#include "CGXGridAccessible.h"
#include "GXTextContrast.h"
#include "CGXGridWnd.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
// Googletest finds this overload by argument-dependent lookup, since the case structs live in this
// namespace. The constraint limits it to types with a name member, so other parameter types keep
// googletest's own printing. Without it a case such as Gesture, which holds a std::function, would
// be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A member declared first, so that the application exists before any widget member.
struct WithApplication {
    WithApplication() { testApplication(); }
};

using Store = std::tuple<ROWCOL, ROWCOL, std::string>;

// A grid window whose cells are "<prefix><row>:<col>", computed when asked for.
class ValueGrid : public CGXGridWnd {
public:
    using CGXGridWnd::CGXGridWnd;

    // The answer is worked out from the row and column on each call and nothing is remembered, so
    // row 3, column 1 reads "v3:1" before and after any edit. The counters beside it let a test
    // see how often, and for which rows, the grid window asked.
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int styleKind) override
    {
        const BOOL result = CGXGridWnd::GetStyleRowCol(row, col, style, modifyType, styleKind);
        // The heading row leaves before the counters. If it were counted, rowsAsked could begin
        // with 0 and the checks on the smallest row asked for, and on two requests per row, would
        // fail for a reason that has nothing to do with the data rows.
        if (row == 0)
            return result;
        ++cellRequests;
        rowsAsked.insert(row);
        style.SetValue(prefix + std::to_string(row) + ":" + std::to_string(col));
        // Both row sets are read again at each request, so a test may fill them at any time before
        // the cell is next asked for and needs no call to tell the grid.
        if (disabledRows.count(row))
            style.SetEnabled(FALSE);
        if (quietRows.count(row))
            style.SetQuietText(TRUE);
        return result;
    }

    // An edit is recorded, not applied: GetStyleRowCol goes on giving the computed text. A test
    // can therefore edit the same cell twice and start from the same "v3:1" both times.
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType modifyType,
                          int styleKind) override
    {
        const BOOL result = CGXGridWnd::StoreStyleRowCol(row, col, style, modifyType, styleKind);
        if (row == 0)
            return result;
        // The entry is written before the hook runs, so a second store set off from inside
        // duringStore shows up as a further entry instead of going unnoticed.
        stores.emplace_back(row, col, style->GetValue());
        if (duringStore)
            duringStore();
        return storeResult;
    }

    // The widget that gains the focus is recorded, not just a count, so a test can compare the
    // whole list and catch a loss reported twice as well as one reported with the wrong target.
    void OnKillFocus(QWidget* newFocus) override
    {
        CGXGridWnd::OnKillFocus(newFocus);
        focusLosses.push_back(newFocus);
    }

    // A test changes this in the middle of an edit to make freshly loaded text differ from what
    // the editor already shows.
    std::string prefix = "v";
    std::set<ROWCOL> disabledRows;
    std::set<ROWCOL> quietRows;
    // This counts calls while rowsAsked keeps distinct rows. Comparing the two shows whether a
    // cell was asked for more than once in a paint.
    int cellRequests = 0;
    std::set<ROWCOL> rowsAsked;
    std::vector<Store> stores;
    BOOL storeResult = TRUE;
    // Runs inside a store, after the entry is recorded and before storeResult is returned; left
    // empty, it is skipped.
    std::function<void()> duringStore;
    std::vector<QWidget*> focusLosses;
};

class GridWnd : public testing::Test {
protected:
    // The grid is not shown here. Tests of the model and the styles work without a window, and
    // those that paint must resize, show and wait for exposure themselves.
    void SetUp() override
    {
        grid.SetColCount(1);
        grid.SetRowCount(16);
    }

    QAbstractItemModel& model() { return *grid.model(); }

    WithApplication app;
    ValueGrid grid;
};

TEST_F(GridWnd, ModelPassesTheItemModelTesterThroughShapeChanges)
{
    // The tester listens to the model's signals and checks the model after each change, and Fatal
    // mode aborts on the first breach. It is made before the shape changes so that growing,
    // shrinking, emptying and refilling are all watched.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.SetRowCount(1000);
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetColCount(1);
    grid.SetRowCount(0);
    grid.SetRowCount(5);
    EXPECT_EQ(model().rowCount(), 5);
    EXPECT_EQ(model().columnCount(), 2) << "the row-heading column is the first model column";
}

TEST_F(GridWnd, ModelShowsWhatTheGridWindowGivesAndKeepsNoEdit)
{
    EXPECT_EQ(model().data(model().index(0, 1)).toString(), "v1:1") << "model row 0 is grid row 1";
    EXPECT_EQ(model().data(model().index(15, 0)).toString(), "v16:0");

    // Model rows count from 0 and grid rows from 1, so writing to model row 2 must arrive at
    // StoreStyleRowCol as row 3. The model then has to ask the grid window again and show its
    // answer, "v3:1", not "typed".
    EXPECT_TRUE(model().setData(model().index(2, 1), "typed"));
    EXPECT_EQ(grid.stores, (std::vector<Store>{{3, 1, "typed"}}));
    EXPECT_EQ(model().data(model().index(2, 1)).toString(), "v3:1") << "the model must not keep the edit";

    // The window's refusal has to come back as the result of setData, which is how Qt callers
    // learn that the value was not accepted.
    grid.storeResult = FALSE;
    EXPECT_FALSE(model().setData(model().index(2, 1), "refused"));
}

TEST_F(GridWnd, HeadingColumnAndDisabledCellsCanBeNeitherCurrentNorEdited)
{
    grid.disabledRows = {4};
    EXPECT_EQ(model().flags(model().index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(model().flags(model().index(3, 1)), Qt::NoItemFlags);
    EXPECT_TRUE(model().flags(model().index(2, 1)) & Qt::ItemIsEditable);

    ROWCOL row = 0;
    ROWCOL col = 0;
    // Four kinds of refusal: the heading column, the heading row, a disabled row, and row 17 of a
    // grid with 16. None of them may leave a current cell behind, which the GetCurrentCell after
    // them checks.
    EXPECT_FALSE(grid.SetCurrentCell(3, 0));
    EXPECT_FALSE(grid.SetCurrentCell(0, 1));
    EXPECT_FALSE(grid.SetCurrentCell(4, 1));
    EXPECT_FALSE(grid.SetCurrentCell(17, 1));
    EXPECT_FALSE(grid.GetCurrentCell(row, col));

    EXPECT_TRUE(grid.SetCurrentCell(3, 1));
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(ROWCOL(3), ROWCOL(1)));
    // Passing GX_INVALID for both row and column is a valid request that clears the current cell,
    // so it succeeds where a cell outside the grid is refused.
    EXPECT_TRUE(grid.SetCurrentCell(GX_INVALID, GX_INVALID));
    EXPECT_FALSE(grid.GetCurrentCell(row, col));

    grid.SetCurrentCell(3, 1);
    grid.SetCurrentCell(ROWCOL(-1), ROWCOL(-1), 10);
    EXPECT_FALSE(grid.GetCurrentCell(row, col)) << "the dialog's (-1, -1) is no cell too";
}

TEST_F(GridWnd, ColumnStylesOverrideOnlyWhatTheySet)
{
    grid.SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetHorizontalAlignment(DT_RIGHT));
    // This second call sets the length and the control but no alignment. The right alignment from
    // the call before must survive it, so column styles are merged attribute by attribute and not
    // replaced whole.
    grid.SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetMaxLength(8).SetControl(77));
    CGXStyle style;
    grid.ComposeStyleRowCol(2, 1, style);
    EXPECT_EQ(style.GetHorizontalAlignment(), DT_RIGHT);
    EXPECT_EQ(style.GetMaxLength(), 8);
    EXPECT_EQ(style.GetControl(), 77);
    EXPECT_EQ(style.GetValue(), "v2:1") << "the cell's value comes from the grid window";
    // The role's value may carry a vertical flag as well, so the right-alignment bit is tested
    // instead of comparing the whole value.
    EXPECT_TRUE(model().data(model().index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // The style object still holds column 1's right alignment from the call above. The check
    // therefore demands both that column 0 gets nothing from column 1 and that composing does not
    // leave old attributes standing.
    grid.ComposeStyleRowCol(2, 0, style);
    EXPECT_FALSE(style.GetIncludeHorizontalAlignment()) << "column 0 has a style of its own";
}

// What the target must hold after the change. Unset attributes need markers that are no real
// value: null for the text, and -1 for the numbers, because an alignment of 0 is DT_LEFT and a
// real setting.
struct ModifyCase {
    const char* name;
    GXModifyType type;
    const char* value;  // null: not set
    int maxLength;      // -1: not set
    int alignment;      // -1: not set
};

// Target: value "t", maximum length 4. Source: value "s", right alignment.
const ModifyCase kModifyCases[] = {
    {"override", gxOverride, "s", 4, int(DT_RIGHT)},
    {"apply_new", gxApplyNew, "t", 4, int(DT_RIGHT)},
    {"copy", gxCopy, "s", -1, int(DT_RIGHT)},
    {"exclude", gxExclude, nullptr, 4, -1},
};

class StyleChange : public testing::TestWithParam<ModifyCase> {};

// The same target and source go through each mode. Override takes "s" over "t" and keeps the
// length 4; apply-new keeps "t" and adds only the missing alignment; copy also drops the length,
// which the source does not set; exclude removes the value, which the source sets, and adds no
// alignment.
TEST_P(StyleChange, CombinesSetAttributesByMode)
{
    const ModifyCase& c = GetParam();
    CGXStyle target;
    target.SetValue("t").SetMaxLength(4);
    target.ChangeStyle(CGXStyle().SetValue("s").SetHorizontalAlignment(DT_RIGHT), c.type);
    EXPECT_EQ(target.GetIncludeValue(), c.value != nullptr);
    // The value is read only where it is expected to be set, so the test says nothing of what the
    // getter returns for an attribute that is not included. The length and the alignment below are
    // handled the same way.
    if (c.value) {
        EXPECT_EQ(target.GetValue(), c.value);
    }
    EXPECT_EQ(target.GetIncludeMaxLength(), c.maxLength >= 0);
    if (c.maxLength >= 0) {
        EXPECT_EQ(target.GetMaxLength(), c.maxLength);
    }
    EXPECT_EQ(target.GetIncludeHorizontalAlignment(), c.alignment >= 0);
    if (c.alignment >= 0) {
        EXPECT_EQ(int(target.GetHorizontalAlignment()), c.alignment);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, StyleChange, testing::ValuesIn(kModifyCases),
                         [](const testing::TestParamInfo<ModifyCase>& p) { return std::string(p.param.name); });

TEST_F(GridWnd, ColumnWidthsAndTheHeadingRowHeight)
{
    // The fixture's grid already has its columns, so a new one is needed to set column 0's width
    // while no column exists. The width has to be remembered and applied when SetColCount creates
    // the column.
    ValueGrid fresh;
    fresh.SetColWidth(0, 0, 57);
    fresh.SetColCount(1);
    fresh.SetColWidth(1, 1, 91);
    EXPECT_EQ(fresh.GetColWidth(0), 57);
    EXPECT_EQ(fresh.columnWidth(0), 57) << "a width set before the column existed applies to it";
    EXPECT_EQ(fresh.columnWidth(1), 91);

    fresh.SetRowHeight(0, 0, 0);
    EXPECT_EQ(fresh.GetRowHeight(0), 0);
    EXPECT_TRUE(fresh.horizontalHeader()->isHidden());
}

TEST_F(GridWnd, LockedUpdatesDrawNothingAndTheLockNests)
{
    grid.resize(200, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // LockUpdate returns whether the grid was locked before the call: FALSE for the first lock,
    // TRUE for the second. After two locks a single LockUpdate(FALSE) returns TRUE and the next
    // Redraw draws again.
    EXPECT_FALSE(grid.LockUpdate(TRUE));
    EXPECT_TRUE(grid.LockUpdate(TRUE));
    // Paints still pending from showing the window are worked off before the counter is reset, so
    // that they cannot be mistaken for drawing caused by the Redraw and repaint below.
    QApplication::processEvents();
    grid.cellRequests = 0;
    grid.Redraw(GX_UPDATENOW);
    grid.viewport()->repaint();
    EXPECT_EQ(grid.cellRequests, 0);
    EXPECT_TRUE(grid.LockUpdate(FALSE));
    grid.Redraw(GX_UPDATENOW);
    EXPECT_GT(grid.cellRequests, 0);
}

TEST(GridPaint, OnlyVisibleCellsAreAskedForInAMillionRows)
{
    testApplication();
    ValueGrid grid;
    grid.resize(300, 200);
    grid.SetColCount(1);
    grid.SetRowCount(1048575);
    EXPECT_EQ(grid.cellRequests, 0) << "building the rows must ask for no cell";

    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();
    // The whole rows that fit, plus one for a row cut by the bottom edge. With a viewport 180
    // pixels high and rows of 20 this gives 10, and the bound below becomes 3 * 10 * 2 = 60
    // requests, however many rows the grid has.
    const int visibleRows = grid.viewport()->height() / grid.rowHeight(0) + 1;
    const int bound = 3 * visibleRows * 2;  // a few questions per visible cell, two columns
    // Opening is allowed twice the requests of one repaint, because a window being shown may be
    // laid out and painted more than once.
    EXPECT_LE(grid.cellRequests, 2 * bound) << "opening asked for cells beyond the screen";

    grid.cellRequests = 0;
    grid.rowsAsked.clear();
    grid.viewport()->repaint();
    EXPECT_GT(grid.cellRequests, 0);
    EXPECT_LE(grid.cellRequests, bound);
    // Two columns are shown, so exactly two requests per distinct row means one for each painted
    // cell. A second request for the same cell, for its colour or its alignment say, would break
    // the equality.
    EXPECT_EQ(grid.cellRequests, 2 * int(grid.rowsAsked.size())) << "each shown cell is formatted once a paint";
    EXPECT_LE(*grid.rowsAsked.rbegin(), ROWCOL(visibleRows));

    // The same bounds must hold at the far end. The last row has to be among those asked for, and
    // the first one asked for may lie at most visibleRows above it, so scrolling there must not
    // read the rows in between.
    grid.SetTopRow(1048575);
    grid.rowsAsked.clear();
    grid.cellRequests = 0;
    grid.viewport()->repaint();
    EXPECT_LE(grid.cellRequests, bound);
    ASSERT_FALSE(grid.rowsAsked.empty());
    EXPECT_EQ(*grid.rowsAsked.rbegin(), ROWCOL(1048575));
    EXPECT_GE(*grid.rowsAsked.begin(), ROWCOL(1048575 - visibleRows));
}

// Remembers what the grid drew through it.
struct RecordingDrawing : CGXDrawingAndFormatting {
    // Records the text and format, then hands the call on to the base class, so the cell is still
    // drawn and the test watches the normal path. The text is copied into a std::string because
    // the pointer need not outlive the call.
    int GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect, UINT format,
                                    const QRect* clip) override
    {
        drawn.emplace_back(text, format);
        return CGXDrawingAndFormatting::GXDrawTextLikeMultiLineEdit(dc, text, count, rect, format, clip);
    }
    std::vector<std::pair<std::string, UINT>> drawn;
};

TEST_F(GridWnd, CellsAreDrawnThroughTheInstalledDrawingObject)
{
    auto* drawing = new RecordingDrawing;
    GXSetDrawingAndFormatting(drawing);
    grid.SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetHorizontalAlignment(DT_RIGHT));
    grid.resize(200, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.viewport()->repaint();
    const auto& drawn = drawing->drawn;
    // Text and format are compared as one pair, so the format must be exactly DT_RIGHT with no
    // further flag. The heading cell checked next has no alignment set for it and must arrive as
    // DT_LEFT.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair<std::string, UINT>("v1:1", DT_RIGHT)), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::pair<std::string, UINT>("v1:0", DT_LEFT)), drawn.end());
    // The drawing object is set for the whole program and not for one grid. Taking it out again
    // keeps later tests from drawing through the recorder; the record is read before this call.
    GXSetDrawingAndFormatting(nullptr);
}

TEST_F(GridWnd, TopRowScrollsTheRowToTheTop)
{
    grid.SetRowCount(1000);
    grid.resize(200, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetTopRow(500);
    EXPECT_EQ(grid.GetTopRow(), ROWCOL(500));
    // The index under the top left corner is turned into a grid row with rowOfIndex. Its own row
    // number would not do, because the model holds just a window of the grid's rows.
    EXPECT_EQ(grid.rowOfIndex(grid.indexAt(QPoint(0, 0))), ROWCOL(500));
}

// Counts the keys that reach a widget, as a dialog would see them.
struct KeyCounter : QObject {
    // Returns false so that the event goes on to its receiver. Installed on the window, it sees a
    // key pressed in a child only when the child ignores it and Qt passes it up to the parents.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        return false;
    }
    int keys = 0;
};

// A grid beside another edit in an active window, for focus and editing.
class GridEditing : public testing::Test {
protected:
    // The grid and the line edit are children of the window, which deletes them. The window must
    // be active before a test begins, because without that setFocus produces no focus events and
    // the focus tests would have nothing to observe.
    void SetUp() override
    {
        grid = new ValueGrid(&window);
        grid->setGeometry(0, 0, 300, 200);
        other = new QLineEdit(&window);
        other->setGeometry(0, 210, 300, 25);
        grid->SetColCount(1);
        grid->SetRowCount(20);
        window.resize(320, 250);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Each test starts with the focus outside the grid. Activating the window or this call may
        // already have taken the focus from the grid, so the recorded losses are cleared
        // afterwards.
        other->setFocus();
        grid->focusLosses.clear();
    }

    // The editor of the current cell, opened with F2 as a user would.
    CGXEditControl* edit(ROWCOL row)
    {
        grid->setFocus();
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. Callers check the returned editor for
        // null instead.
        EXPECT_TRUE(grid->SetCurrentCell(row, 1));
        QTest::keyClick(grid, Qt::Key_F2);
        return editor();
    }

    // Null both when no edit is open and when the open editor is of another type.
    CGXEditControl* editor() { return dynamic_cast<CGXEditControl*>(grid->GetEditingControl()); }

    WithApplication app;
    QWidget window;
    ValueGrid* grid = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(GridEditing, GainingTheFocusMakesNoCurrentCell)
{
    // A stock Qt item view chooses a current index when it gains the focus and has none. The grid
    // must not, so the focus is set, pending events are processed, and there must still be no
    // current cell.
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(grid->GetCurrentCell(row, col));
}

TEST_F(GridEditing, ArrowKeysWithoutACurrentCellStartAtTheFirstDataCellOnTheScreen)
{
    // With row 6 on top, the first Down makes row 6 itself the current cell instead of moving on
    // from it; the second Down is an ordinary move to row 7.
    grid->SetTopRow(6);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(ROWCOL(6), ROWCOL(1)));
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, ROWCOL(7));
}

TEST_F(GridEditing, ReturnStoresTheEditAndKeepsTheCell)
{
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->text(), "v3:1");
    // "v3:1" has four characters, so position 4 is behind the last one. Together with the empty
    // selection this means that typing adds to the text and does not replace it.
    EXPECT_EQ(control->cursorPosition(), 4) << "editing starts with the caret after the text";
    EXPECT_FALSE(control->hasSelectedText());
    EXPECT_TRUE(grid->focusLosses.empty()) << "moving into the grid's own editor is no focus loss";

    QTest::keyClicks(control, "7");
    KeyCounter dialogKeys;
    // The filter sits on the window, where a key the editor leaves unhandled would arrive. In a
    // dialog such a Return could press the default button while the user only meant to finish the
    // cell.
    window.installEventFilter(&dialogKeys);
    QTest::keyClick(control, Qt::Key_Return);
    window.removeEventFilter(&dialogKeys);
    EXPECT_EQ(dialogKeys.keys, 0) << "Return in a cell editor must not reach the dialog";
    EXPECT_EQ(grid->stores, (std::vector<Store>{{3, 1, "v3:17"}}));
    EXPECT_EQ(grid->GetEditingControl(), nullptr);
    // The editor is still used after its edit has closed, which relies on the grid hiding a
    // registered control at the end of an edit and not deleting it.
    EXPECT_TRUE(control->isHidden());
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, ROWCOL(3));
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridEditing, EscapeAndAnUnchangedEditStoreNothing)
{
    // Two edits, one changed and cancelled, one left unchanged and confirmed. The stores are
    // checked once at the end, so a store from either of them fails the test.
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    QTest::keyClicks(control, "9");
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_EQ(grid->GetEditingControl(), nullptr);

    control = edit(4);
    ASSERT_NE(control, nullptr);
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_TRUE(grid->stores.empty()) << "an edit left as loaded must not store the cell";
}

TEST_F(GridEditing, TypingOnTheCurrentCellStartsAnEditWithThatCharacter)
{
    grid->setFocus();
    grid->SetCurrentCell(5, 1);
    QTest::keyClicks(grid, "4");
    CGXEditControl* control = editor();
    ASSERT_NE(control, nullptr);
    // The typed character replaces the cell's text, unlike F2, which loads it: the editor holds
    // "4" and not "v5:14". The next key adds to it, which gives "42".
    EXPECT_EQ(control->text(), "4");
    QTest::keyClicks(control, "2");
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(grid->stores, (std::vector<Store>{{5, 1, "42"}}));
}

// Tab and Shift+Tab in an open editor do what they do on the grid: the edit is stored, no
// editor stays open, and the focus is on the neighbouring control for the next keys.
TEST_F(GridEditing, TabStoresTheEditAndMovesTheFocusToTheNeighbouringControl)
{
    auto* before = new QLineEdit(&window);
    before->setGeometry(0, 240, 300, 5);
    // A child added to a window that is already visible stays hidden until it is shown, and Qt
    // passes over hidden widgets when it moves the focus with Tab.
    before->show();
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, other);
    // The tab order is before, grid, other, so Tab must land on other and Backtab on before. The
    // casts give both pairs the same type, which the braced list needs in order to be looped over.
    for (const auto& [key, neighbour] : {std::pair{Qt::Key_Tab, static_cast<QWidget*>(other)},
                                         std::pair{Qt::Key_Backtab, static_cast<QWidget*>(before)}}) {
        grid->stores.clear();
        grid->focusLosses.clear();
        CGXEditControl* control = edit(3);
        ASSERT_NE(control, nullptr);
        QTest::keyClicks(control, "5");
        QTest::keyClick(control, key);
        // Both rounds expect the same text: the first round's store changed nothing in the cell,
        // so the second edit starts from "v3:1" again.
        EXPECT_EQ(grid->stores, (std::vector<Store>{{3, 1, "v3:15"}}));
        EXPECT_EQ(grid->GetEditingControl(), nullptr);
        EXPECT_TRUE(control->isHidden()) << "no editor may stay open on the grid";
        EXPECT_EQ(QApplication::focusWidget(), neighbour);
        EXPECT_TRUE(neighbour->isVisible());
        EXPECT_EQ(grid->focusLosses, (std::vector<QWidget*>{neighbour}));
    }
}

TEST_F(GridEditing, LeavingTheGridStoresTheEditAndIsOneFocusLoss)
{
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    QTest::keyClicks(control, "5");
    // The focus is in the cell editor and not on the grid itself when the click comes. The grid
    // must still report one loss naming the clicked widget, and store the edit on the way.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(grid->stores, (std::vector<Store>{{3, 1, "v3:15"}}));
    EXPECT_EQ(grid->focusLosses, (std::vector<QWidget*>{other}));
    EXPECT_EQ(grid->GetEditingControl(), nullptr);
}

TEST_F(GridEditing, PopupIsNoFocusLoss)
{
    grid->setFocus();
    // The focus really moves to the other edit here, and the reason alone marks it as a popup's
    // doing. The second half repeats the move with the default reason to show that an ordinary
    // loss is still counted.
    other->setFocus(Qt::PopupFocusReason);
    EXPECT_TRUE(grid->focusLosses.empty());
    grid->setFocus();
    other->setFocus();
    EXPECT_EQ(grid->focusLosses.size(), 1u);
}

TEST_F(GridEditing, MessageBoxWhileStoringIsNoFocusLoss)
{
    const ExpectedMessageBoxes expected;
    grid->duringStore = [this] {
        // The timer is set before the box opens because information() blocks in its own event loop
        // until the box is closed. The timer fires inside that loop and closes it; without it the
        // test would wait for ever.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        QMessageBox::information(grid, QString(), "refused");
    };
    // The store is refused, as after a message about a bad value. The box takes the focus from the
    // editor while the store is still running, and that must neither start a second store nor
    // count as leaving the grid.
    grid->storeResult = FALSE;
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    QTest::keyClicks(control, "5");
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_EQ(grid->stores.size(), 1u) << "the box must not store the edit again";
    EXPECT_TRUE(grid->focusLosses.empty());
}

TEST_F(GridEditing, MovingTheCurrentCellAwayStoresThePendingEdit)
{
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    QTest::keyClicks(control, "8");
    // Clearing the current cell must finish the edit first. The text goes to row 3, where the edit
    // began, although there is no current cell afterwards.
    grid->SetCurrentCell(GX_INVALID, GX_INVALID);
    EXPECT_EQ(grid->stores, (std::vector<Store>{{3, 1, "v3:18"}}));
    EXPECT_EQ(grid->GetEditingControl(), nullptr);
}

TEST_F(GridEditing, TransferLoadsTheEditorOrStoresIt)
{
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    QTest::keyClicks(control, "1");
    // The editor now holds "v3:11". Transferring with FALSE loads the cell anew, so the typed "1"
    // is dropped, the text becomes "w3:1" and nothing is stored. Without the new prefix a reload
    // would be harder to tell from a plain undo of the typing.
    grid->prefix = "w";
    EXPECT_TRUE(grid->TransferCurrentCell(FALSE, GX_UPDATENOW));
    EXPECT_EQ(control->text(), "w3:1");
    EXPECT_TRUE(grid->stores.empty());

    // The caret's place after a reload is not part of this test, so End puts it behind the text
    // before "2" is typed to give "w3:12".
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClicks(control, "2");
    // TRUE is the saving direction of the exchange, so the grid must store its pending edit. The
    // test then checks that the same editor is still open.
    CDataExchange save(nullptr, TRUE);
    GXDDX_Grid(&save, *grid);
    EXPECT_EQ(grid->stores, (std::vector<Store>{{3, 1, "w3:12"}}));
    EXPECT_EQ(editor(), control) << "storing through the exchange leaves the edit open";
}

TEST_F(GridEditing, MaximumLengthLimitsTypingButNotTheCellText)
{
    grid->SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetMaxLength(5));
    CGXEditControl* control = edit(3);
    ASSERT_NE(control, nullptr);
    QTest::keyClicks(control, "678");
    // The limit is 5 and "v3:1" takes 4, so "6" fits while "7" and "8" are refused.
    EXPECT_EQ(control->text(), "v3:16");
    QTest::keyClick(control, Qt::Key_Escape);

    // The limit is now shorter than the text the cell already has. Loading must not cut it to
    // "v3", because confirming the edit would then store a value the user never typed.
    grid->SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetMaxLength(2));
    control = edit(3);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->text(), "v3:1");
}

TEST_F(GridEditing, ColumnsAreEditedByTheControlTheirStyleNames)
{
    // The number ties three things together: the control made with it, its registration with the
    // grid, and the column style that names it. Opening an edit in the column must give this very
    // object and not the default editor.
    auto* special = new CGXEditControl(grid, 77);
    grid->RegisterControl(77, special);
    grid->SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetControl(77));
    EXPECT_EQ(edit(3), special);
}

// ---------------------------------------------------------------------------------------
// The selection: a run of rows kept by the grid

// The rows selected, (0, 0) for none.
std::pair<ROWCOL, ROWCOL> selectedRows(const CGXGridWnd& grid)
{
    // Data rows start at 1, so (0, 0) cannot be a real run and can safely mean none. The out
    // parameters are read only when GetSelectedRows reports a selection.
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    return grid.GetSelectedRows(top, bottom) ? std::pair(top, bottom) : std::pair(ROWCOL(0), ROWCOL(0));
}

void clickRow(CGXGridWnd& grid, ROWCOL row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
{
    // Scrolling comes first because the rectangle is asked for in viewport coordinates: a row out
    // of sight has no point there that a click could hit.
    grid.ScrollCellInView(row, 1);
    QTest::mouseClick(grid.viewport(), button, modifiers, grid.CalcRectFromRowCol(row, 1).center());
}

// Presses the left button on the row's data cell, moves over the rows, releases on the last.
void dragRows(CGXGridWnd& grid, std::initializer_list<ROWCOL> rows, Qt::KeyboardModifiers modifiers = {})
{
    // The position is worked out anew for each step, so a drag still aims at the right row if the
    // grid has scrolled since the press.
    const auto at = [&](ROWCOL row) { return grid.CalcRectFromRowCol(row, 1).center(); };
    QTest::mousePress(grid.viewport(), Qt::LeftButton, modifiers, at(*rows.begin()));
    for (const ROWCOL row : rows)
        QTest::mouseMove(grid.viewport(), at(row));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, modifiers, at(*std::prev(rows.end())));
}

struct Gesture {
    const char* name;
    std::function<void(CGXGridWnd&)> act;
    std::pair<ROWCOL, ROWCOL> selected;  // (0, 0) for none; a bottom of 0 is the current row
};

const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// The cases run on the fixture's grid of 20 rows, hence the 20 in the expected runs. The anchor is
// the row of the last plain click or press: click 5, Shift+click 8 and Shift+click 2 give 2 to 5,
// because the second Shift+click measures from 5 again and not from 8.
const Gesture kGestures[] = {
    {"shift_click_extends_from_the_clicked_cell", [](CGXGridWnd& g) { clickRow(g, 3); clickRow(g, 7, kShift); }, {3, 7}},
    {"shift_click_upwards", [](CGXGridWnd& g) { clickRow(g, 7); clickRow(g, 3, kShift); }, {3, 7}},
    {"shift_clicks_keep_the_anchor",
     [](CGXGridWnd& g) { clickRow(g, 5); clickRow(g, 8, kShift); clickRow(g, 2, kShift); }, {2, 5}},
    {"shift_arrows", [](CGXGridWnd& g) {
         // Two steps down and one up from row 3 end on row 4, so the run has to shrink again as
         // well as grow.
         clickRow(g, 3);
         for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
             QTest::keyClick(&g, key, kShift);
     }, {3, 4}},
    {"shift_ctrl_end", [](CGXGridWnd& g) { clickRow(g, 3); QTest::keyClick(&g, Qt::Key_End, kShift | Qt::ControlModifier); }, {3, 20}},
    {"shift_ctrl_home", [](CGXGridWnd& g) { clickRow(g, 5); QTest::keyClick(&g, Qt::Key_Home, kShift | Qt::ControlModifier); }, {1, 5}},
    {"shift_page_down", [](CGXGridWnd& g) { clickRow(g, 2); QTest::keyClick(&g, Qt::Key_PageDown, kShift); }, {2, 0}},
    {"ctrl_a_selects_every_row", [](CGXGridWnd& g) { clickRow(g, 4); QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier); }, {1, 20}},
    {"a_plain_move_removes_it", [](CGXGridWnd& g) { clickRow(g, 3); clickRow(g, 6, kShift); QTest::keyClick(&g, Qt::Key_Down); }, {0, 0}},
    {"a_plain_click_removes_it", [](CGXGridWnd& g) { clickRow(g, 3); clickRow(g, 6, kShift); clickRow(g, 4); }, {0, 0}},
    {"a_right_click_inside_keeps_it",
     [](CGXGridWnd& g) { clickRow(g, 3); clickRow(g, 8, kShift); clickRow(g, 5, {}, Qt::RightButton); }, {3, 8}},
    {"a_right_click_outside_removes_it",
     [](CGXGridWnd& g) { clickRow(g, 3); clickRow(g, 8, kShift); clickRow(g, 9, {}, Qt::RightButton); }, {0, 0}},
    {"scrolling_and_a_lost_focus_keep_it", [](CGXGridWnd& g) {
         // Scrolling to row 15 and then clearing the current cell must both leave the run at 3 to
         // 6, which shows that it depends neither on what is visible nor on there being a current
         // cell.
         clickRow(g, 3);
         clickRow(g, 6, kShift);
         g.SetTopRow(15);
         g.SetCurrentCell(GX_INVALID, GX_INVALID);
     }, {3, 6}},
    {"a_drag_selects_from_the_press", [](CGXGridWnd& g) { clickRow(g, 9); dragRows(g, {3, 4, 5, 6, 7}); }, {3, 7}},
    {"a_drag_upwards_and_back", [](CGXGridWnd& g) { dragRows(g, {6, 5, 4, 2, 3}); }, {3, 6}},
    {"a_drag_with_shift_from_the_anchor", [](CGXGridWnd& g) { clickRow(g, 2); dragRows(g, {6, 8}, kShift); }, {2, 8}},
    {"a_click_after_a_drag_removes_it", [](CGXGridWnd& g) { dragRows(g, {3, 6}); clickRow(g, 4); }, {0, 0}},
    {"a_shallower_grid_clips_it", [](CGXGridWnd& g) { clickRow(g, 3); QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier); g.SetRowCount(12); }, {1, 12}},
};

class GridSelection : public GridEditing, public testing::WithParamInterface<Gesture> {};

TEST_P(GridSelection, GesturesSelectARunOfRows)
{
    grid->setFocus();
    int changes = 0;
    QObject::connect(grid, &CGXGridWnd::selectedRowsChanged, grid, [&] { ++changes; });
    GetParam().act(*grid);
    std::pair<ROWCOL, ROWCOL> expected = GetParam().selected;
    ROWCOL row = 0;
    ROWCOL col = 0;
    // How far a page goes depends on the viewport's height and the row height, so the table cannot
    // name the end. Here the current row is taken as the end, after checking that it really moved
    // below the start.
    if (expected.second == 0 && expected.first != 0) {
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        EXPECT_GT(row, expected.first);
        expected.second = row;
    }
    EXPECT_EQ(selectedRows(*grid), expected);
    // The run is kept by the grid apart from Qt's selection model. If it were put there too,
    // selecting a million rows would build index ranges over rows the model does not hold.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), grid->GetCurrentCell(row, col) ? 1 : 0)
        << "the view's own selection holds the current cell at most";
    // The signal is required for cases that end with a selection. Those expecting none are left
    // out of this check.
    if (expected.first != 0) {
        EXPECT_GT(changes, 0) << "the change was not told";
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, GridSelection, testing::ValuesIn(kGestures),
                         [](const testing::TestParamInfo<Gesture>& p) { return std::string(p.param.name); });

// The menu opens below the current cell for the keys, where the mouse is for the button.
TEST_F(GridEditing, TheContextMenuOpensForTheKeysAndTheRightButton)
{
    QMenu menu;
    menu.addAction("item");
    grid->SetContextMenu(&menu);
    std::vector<QPoint> opened;
    // Has to be called before each opening: the timer is queued first and fires once events run
    // again with the menu up, then notes where it stands and closes it so that the next key can go
    // to the grid.
    const auto closeWhenShown = [&] {
        QTimer::singleShot(0, &menu, [&] {
            opened.push_back(menu.pos());
            menu.close();
        });
    };
    grid->setFocus();
    clickRow(*grid, 4);
    // Taken before any menu opens, from the bottom left corner of the current cell in screen
    // coordinates. The Menu key and Shift+F10 must both open there, while the mouse event below
    // must open at its own point, (5, 5) in the viewport.
    const QPoint below = grid->viewport()->mapToGlobal(grid->CalcRectFromRowCol(4, 1).bottomLeft());
    closeWhenShown();
    QTest::keyClick(grid, Qt::Key_Menu);
    closeWhenShown();
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    closeWhenShown();
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), grid->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(grid->viewport(), &right);
    EXPECT_EQ(opened, (std::vector<QPoint>{below, below, grid->viewport()->mapToGlobal(QPoint(5, 5))}));
}

// Pixels of the image inside rect near the colour.
int pixelsNear(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The differences of the three channels are added up and must stay under 60. The
            // marker's edge (230, 140, 0) and tint (255, 215, 166) are 25 + 75 + 166 = 266 apart,
            // and white is 129 from the tint, so none is counted as another, while small rendering
            // differences are tolerated.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    }
    return count;
}

// The colours of a cell's text: those of its pixels other than the background's (the most
// common one). Drawn without antialiasing, they are the pens the text was drawn with.
struct CellColours {
    QColor background;
    std::set<QRgb> ink;
};

// The rectangle must lie inside the image and hold at least one pixel, since the most common
// colour of no pixels does not exist. It must also hold more background than text, or the two
// would change places.
CellColours coloursOf(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    CellColours colours{QColor(most->first), {}};
    for (const auto& [rgb, count] : counts) {
        if (rgb != most->first)
            colours.ink.insert(rgb);
    }
    return colours;
}

double contrastOf(QRgb first, const QColor& second)
{
    const auto rgb = [](const QColor& c) {
        return GXRgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
    };
    return GXContrastRatio(rgb(QColor(first)), rgb(second));
}

// What the user sees, in the style's own colours: selected rows in the highlight, written text
// in the text colour, quiet text in a colour of its own that reads at 4.5:1 or better, also
// inside the selection, where it still differs from the written words' text.
TEST_F(GridEditing, SelectedRowsAndQuietTextArePaintedSo)
{
    QFont font = grid->font();
    // Antialiasing would blend text and background into many shades. With it off, each cell's text
    // leaves exactly one ink colour, which the size checks below demand before they read it.
    font.setStyleStrategy(QFont::NoAntialias);
    grid->setFont(font);
    const QPalette& palette = grid->palette();
    // Rows 2 and 5 are quiet and rows 5 and 6 selected, so rows 2, 3, 5 and 6 cover the four
    // combinations of quiet and written, selected and not.
    grid->quietRows = {2, 5};
    grid->SelectRange(CGXRange().SetRows(5, 6));
    grid->SetTopRow(1);
    const QImage image = grid->viewport()->grab().toImage();
    // One pixel is taken off each side so that grid lines are not counted as ink.
    const auto cell = [&](ROWCOL row) { return coloursOf(image, grid->CalcRectFromRowCol(row, 1).adjusted(1, 1, -1, -1)); };
    const CellColours written = cell(3);
    const CellColours quiet = cell(2);
    const CellColours selectedQuiet = cell(5);
    const CellColours selectedWritten = cell(6);

    EXPECT_EQ(written.background, palette.color(QPalette::Base));
    EXPECT_EQ(written.ink, std::set<QRgb>{palette.color(QPalette::Text).rgb()});
    EXPECT_EQ(quiet.background, palette.color(QPalette::Base));
    ASSERT_EQ(quiet.ink.size(), 1u);
    EXPECT_NE(quiet.ink, written.ink) << "quiet text stands apart";
    EXPECT_GE(contrastOf(*quiet.ink.begin(), quiet.background), kGXReadableContrast);

    EXPECT_EQ(selectedQuiet.background, palette.color(QPalette::Highlight));
    EXPECT_EQ(selectedWritten.background, palette.color(QPalette::Highlight));
    EXPECT_EQ(selectedWritten.ink, std::set<QRgb>{palette.color(QPalette::HighlightedText).rgb()});
    ASSERT_EQ(selectedQuiet.ink.size(), 1u);
    EXPECT_NE(selectedQuiet.ink, selectedWritten.ink) << "quiet text stands apart in the selection too";
    EXPECT_GE(contrastOf(*selectedQuiet.ink.begin(), selectedQuiet.background), kGXReadableContrast);
    // Rows 4 and 7 lie directly before and after the selected run, so a highlight one row too long
    // at either end is caught.
    EXPECT_NE(cell(4).background, palette.color(QPalette::Highlight));
    EXPECT_NE(cell(7).background, palette.color(QPalette::Highlight));
}

// A marked cell stands out on an amber tint, quiet or not, keeps an amber edge when selected,
// and a screen reader hears its note after the value.
TEST_F(GridEditing, MarkedCellsStandOutAlsoWhenSelectedAndAreToldSo)
{
    QPalette palette = grid->palette();
    // Base and highlight are fixed because the tint and edge colours below are given as numbers;
    // under another palette the tint over the base could come out differently.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::darkBlue);
    grid->setPalette(palette);
    const std::set<ROWCOL> marked{2, 3, 5};
    // An empty note means that the cell is not marked. The marker answers for column 1 alone, so
    // the heading cells stay plain.
    grid->SetCellMarker([&](ROWCOL row, ROWCOL col) { return col == 1 && marked.count(row) ? "differs" : ""; });
    grid->quietRows = {3};
    grid->SelectRange(CGXRange().SetRows(5, 6));
    grid->SetTopRow(1);
    const QImage image = grid->viewport()->grab().toImage();
    const auto cell = [&](ROWCOL row) { return grid->CalcRectFromRowCol(row, 1).adjusted(1, 1, -1, -1); };
    const auto area = [&](ROWCOL row) { return cell(row).width() * cell(row).height(); };
    const QColor edge(230, 140, 0);
    const QColor tint(255, 215, 166);
    for (const ROWCOL row : {ROWCOL(2), ROWCOL(3)}) {
        EXPECT_GT(pixelsNear(image, cell(row), tint), area(row) / 2) << row;
        // A line one pixel wide down the cell would give exactly as many pixels as the cell is
        // high. Asking for more requires an edge that is wider or runs along further sides.
        EXPECT_GT(pixelsNear(image, cell(row), edge), cell(row).height()) << row;
    }
    EXPECT_EQ(pixelsNear(image, cell(4), tint), 0) << "unmarked";
    EXPECT_EQ(pixelsNear(image, cell(4), edge), 0) << "unmarked";
    EXPECT_GT(pixelsNear(image, cell(5), Qt::darkBlue), area(5) / 2) << "the selection over the mark";
    EXPECT_GT(pixelsNear(image, cell(5), edge), cell(5).height()) << "the mark's edge in the selection";
    EXPECT_EQ(pixelsNear(image, cell(6), edge), 0);

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    // Table rows count from 0, so table row 1 is grid row 2, which is marked. Its name is the
    // value and the note joined by a comma, while the unmarked grid row 4 gives its value alone.
    EXPECT_EQ(table->tableInterface()->cellAt(1, 1)->text(QAccessible::Name), "v2:1, differs");
    EXPECT_EQ(table->tableInterface()->cellAt(3, 1)->text(QAccessible::Name), "v4:1");
}

// A reader hears the selected rows and their cells, or the current cell where none is selected.
TEST_F(GridEditing, AssistiveToolsReadTheSelection)
{
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    const auto names = [](const QList<QAccessibleInterface*>& cells) {
        std::vector<std::string> texts;
        for (QAccessibleInterface* cell : cells)
            texts.push_back(cell->text(QAccessible::Name).toStdString());
        return texts;
    };
    grid->setFocus();
    clickRow(*grid, 4);
    // With no run selected the current cell counts as one selected cell but not as a selected row,
    // so the two counts differ on purpose.
    EXPECT_EQ(table->selectedRowCount(), 0);
    EXPECT_EQ(table->selectedCellCount(), 1);
    EXPECT_EQ(names(table->selectedCells()), (std::vector<std::string>{"v4:1"}));
    EXPECT_TRUE(table->cellAt(3, 1)->state().selected);
    EXPECT_TRUE(table->cellAt(3, 1)->state().focused);

    dragRows(*grid, {5, 6, 7});
    EXPECT_EQ(table->selectedRowCount(), 3);
    EXPECT_EQ(table->selectedRows(), (QList<int>{4, 5, 6}));
    EXPECT_EQ(table->selectedCellCount(), 3);
    EXPECT_EQ(names(table->selectedCells()), (std::vector<std::string>{"v5:1", "v6:1", "v7:1"}));
    // Table rows 4 and 6 are the ends of the dragged run, grid rows 5 to 7, and rows 3 and 7 lie
    // just outside it. Three ways of asking must agree on each of them.
    for (const int row : {3, 4, 6, 7}) {
        const bool selected = row == 4 || row == 6;
        EXPECT_EQ(table->isRowSelected(row), selected) << row;
        EXPECT_EQ(table->cellAt(row, 1)->state().selected, selected) << row;
        EXPECT_EQ(table->cellAt(row, 1)->tableCellInterface()->isSelected(), selected) << row;
    }
    EXPECT_FALSE(table->cellAt(4, 0)->state().selected) << "the row's heading is no cell";
    EXPECT_TRUE(table->cellAt(6, 1)->state().focused) << "the current cell, where the drag ended";
    EXPECT_FALSE(table->cellAt(4, 1)->state().focused);
}

// Selecting all of a million rows asks for no cell beyond the screen, and what is painted
// anywhere in them is selected.
TEST(GridPaint, AllOfAMillionRowsAreSelectedWithoutAskingForThem)
{
    testApplication();
    ValueGrid grid;
    grid.resize(300, 200);
    grid.SetColCount(1);
    grid.SetRowCount(1048575);
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Highlight, Qt::darkGreen);
    grid.setPalette(palette);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Cleared after the first paint, so what is counted at the end comes from selecting, scrolling
    // and painting the new place. Going through the run row by row would exceed the limit of 100
    // at once.
    grid.rowsAsked.clear();
    grid.selectAll();
    EXPECT_EQ(selectedRows(grid), std::pair(ROWCOL(1), ROWCOL(1048575)));
    grid.SetTopRow(700000);
    const QImage image = grid.viewport()->grab().toImage();
    // The second row on the screen is examined, one below the row scrolled to the top, far from
    // anything painted when the run was selected.
    const QRect cell = grid.CalcRectFromRowCol(700001, 1).adjusted(1, 1, -1, -1);
    EXPECT_GT(pixelsNear(image, cell, Qt::darkGreen), cell.width() * cell.height() / 2);
    EXPECT_LE(grid.rowsAsked.size(), 100u);
}

// ---------------------------------------------------------------------------------------
// Rows beyond the model's window

// What the grid did before it windowed its rows: an item view over a model of every row, the
// heading column disabled.
class AllRowsModel : public QAbstractTableModel {
public:
    explicit AllRowsModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    // The cells are empty because this model serves for positions and moves alone; the text the
    // grid should show is worked out from the row number in expectAsTheReference.
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.column() == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    int m_rows;
};

constexpr ROWCOL kDeepRows = 1048575;

// The grid and the unwindowed view side by side, the same size, driven by the same keys.
class DeepGrid : public testing::Test {
protected:
    void SetUp() override
    {
        grid->SetColCount(1);
        grid->SetRowCount(kDeepRows);
        // The heading row is taken away here as the reference's header is below, so that both
        // viewports begin at the same height and the same y means the same row in both.
        grid->SetRowHeight(0, 0, 0);
        // A viewport that ends inside a row, so that at the end of the scroll bar the last row
        // sits on the bottom edge with the top row cut.
        const int rowHeight = grid->GetRowHeight(1);
        // With rows of 20 pixels this is 11 * 20 + 10 + 2 = 232, so the twelfth row is cut. The
        // frame takes some of that height, and the assertion on the viewport below confirms that a
        // part of a row is still left over.
        const int height = 11 * rowHeight + rowHeight / 2 + 2;
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(grid), static_cast<QAbstractItemView*>(&reference)}) {
            view->setParent(&window);
            view->setGeometry(view == grid ? 0 : 310, 0, 300, height);
        }
        reference.setModel(&allRows);
        reference.horizontalHeader()->hide();
        reference.verticalHeader()->hide();
        reference.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        reference.verticalHeader()->setDefaultSectionSize(rowHeight);
        // Scrolling by item makes the scroll bar count rows and not pixels, so its value and
        // maximum can be compared directly with the grid's.
        reference.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        reference.setSelectionMode(QAbstractItemView::SingleSelection);
        reference.setEditTriggers(QAbstractItemView::NoEditTriggers);
        window.resize(620, height + 10);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_NE(grid->viewport()->height() % rowHeight, 0);
        grid->setFocus();
    }

    ROWCOL currentRow() const
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid->GetCurrentCell(row, col) ? row : 0;
    }

    // The cell the user sees at a height of the viewport, by the text drawn there.
    std::string shownAt(int y) const
    {
        // The point lies five pixels inside the data column. Below the last row indexAt gives an
        // invalid index, whose data is empty, so the result is an empty string.
        const QPoint point(grid->columnViewportPosition(1) + 5, y);
        return grid->model()->data(grid->indexAt(point)).toString().toStdString();
    }

    // The grid shows what the unwindowed view shows: the same current row, the same rows at
    // the viewport's top and bottom, the scroll bar in the same place.
    void expectAsTheReference(const std::string& step) const
    {
        const QModelIndex current = reference.currentIndex();
        EXPECT_EQ(currentRow(), current.isValid() ? ROWCOL(current.row()) + 1 : 0) << step;
        EXPECT_EQ(grid->verticalScrollBar()->value(), reference.verticalScrollBar()->value()) << step;
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum()) << step;
        // The first and the last pixel line are enough to fix what is shown. If the reference has
        // its row 41 there, the grid must show "v42:1"; where the reference has no row, the grid
        // must show nothing.
        for (const int y : {0, grid->viewport()->height() - 1}) {
            const int row = reference.rowAt(y);
            EXPECT_EQ(shownAt(y), row < 0 ? "" : "v" + std::to_string(row + 1) + ":1") << step << " at y " << y;
        }
    }

    WithApplication app;
    QWidget window;
    ValueGrid* grid = new ValueGrid(&window);
    AllRowsModel allRows{int(kDeepRows)};
    // Declared after the window and the model on purpose. SetUp gives it the window as parent, so
    // it must be destroyed first and take itself off the window's list of children, or the window
    // would delete a member. The model likewise has to outlive the view that uses it.
    QTableView reference;
};

TEST_F(DeepGrid, TheModelHoldsAWindowOfRowsAndTheGridAllOfThem)
{
    // Three screens of rows and one more. With 11 whole rows and a cut one on the screen this is 3
    // * 12 + 1 = 37 rows held by the model for a grid of 1048575.
    const int windowRows = 3 * (grid->viewport()->height() / grid->GetRowHeight(1) + 1) + 1;
    EXPECT_EQ(grid->GetRowCount(), kDeepRows);
    EXPECT_LE(grid->model()->rowCount(), windowRows);
    EXPECT_EQ(grid->verticalHeader()->count(), grid->model()->rowCount()) << "the header keeps only the window";
    grid->SetTopRow(kDeepRows);
    // Qt limits the value to the scroll bar's maximum, so this goes to the end of the rows.
    // SetTopRow with the last row must stop at the same place, since that row cannot stand at the
    // top with empty space below.
    reference.verticalScrollBar()->setValue(int(kDeepRows) - 1);
    EXPECT_LE(grid->model()->rowCount(), windowRows);
    expectAsTheReference("top row set to the last");
}

struct Keys {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
};

const Keys kKeyMoves[] = {
    {"down_past_the_window", {{Qt::Key_Down, {}}}},
    {"page_down_past_the_window", {{Qt::Key_PageDown, {}}}},
    {"ctrl_end_then_up_and_page_up", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Up, {}}, {Qt::Key_PageUp, {}}}},
    {"ctrl_end_then_ctrl_home", {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}}},
    {"home_end_left_right_stay_in_the_data_column",
     {{Qt::Key_Home, {}}, {Qt::Key_End, {}}, {Qt::Key_Left, {}}, {Qt::Key_Right, {}}}},
};

class DeepGridKeys : public DeepGrid, public testing::WithParamInterface<Keys> {};

// Each key is pressed again and again, on the grid and on the reference, so that the moves run
// past the window's edges both ways.
TEST_P(DeepGridKeys, MoveAsTheUnwindowedViewDoes)
{
    // Grid row 2 and the reference's row 1 are the same row, counted from 1 and from 0. Both views
    // must agree before the first key, or later differences would say nothing about the keys.
    ASSERT_TRUE(grid->SetCurrentCell(2, 1));
    reference.setCurrentIndex(allRows.index(1, 1));
    expectAsTheReference("start");
    for (const auto& [key, modifiers] : GetParam().keys) {
        // Forty presses are more than the 37 rows the window can hold at this size, so even Down,
        // one row at a time, leaves the first window: it goes from row 2 to row 42.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(grid, key, modifiers);
            QTest::keyClick(&reference, key, modifiers);
            expectAsTheReference(std::string(GetParam().name) + " key " + std::to_string(i));
            // Once the two views differ, each further press would fail as well, so the test stops
            // at the first difference and its message names the key that caused it.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, DeepGridKeys, testing::ValuesIn(kKeyMoves),
                         [](const testing::TestParamInfo<Keys>& p) { return std::string(p.param.name); });

TEST_F(DeepGrid, AKeyAfterScrollingAwayMovesFromTheCurrentCellAndBringsItBack)
{
    ASSERT_TRUE(grid->SetCurrentCell(5, 1));
    reference.setCurrentIndex(allRows.index(4, 1));
    // The second value is beyond the scroll bar's maximum and is limited to it in both views, so
    // the end of the rows is tried as well as the middle.
    for (const int value : {500000, int(kDeepRows)}) {
        grid->verticalScrollBar()->setValue(value);
        reference.verticalScrollBar()->setValue(value);
        expectAsTheReference("scrolled away");
        EXPECT_EQ(currentRow(), 5u) << "scrolling keeps the current cell";
    }
    // The row of the current cell is no longer among those the model holds. Down must still count
    // from row 5, arrive at 6 and scroll back to show it, not start from a row on the screen.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(&reference, Qt::Key_Down);
    expectAsTheReference("down after scrolling away");
    EXPECT_EQ(currentRow(), 6u);
}

TEST_F(DeepGrid, GoingToTheLastRowShowsItOnTheBottomEdge)
{
    ASSERT_TRUE(grid->SetCurrentCell(kDeepRows, 1));
    grid->SetTopRow(kDeepRows);
    reference.setCurrentIndex(allRows.index(int(kDeepRows) - 1, 1));
    reference.verticalScrollBar()->setValue(int(kDeepRows) - 1);
    expectAsTheReference("go to the last row");
    const QRect last = grid->CalcRectFromRowCol(kDeepRows, 1);
    // The bottom row has to be whole, its last pixel line being the viewport's last, so it is the
    // top row that is cut.
    EXPECT_EQ(last.bottom(), grid->viewport()->height() - 1);
    EXPECT_EQ(shownAt(last.center().y()), "v1048575:1");
    EXPECT_FALSE(grid->SetCurrentCell(kDeepRows + 1, 1));
}

// An open editor scrolled out of sight stays open with its text and the focus, and comes
// back over its own cell.
TEST_F(DeepGrid, AnEditorStaysOpenOnItsCellWhileTheWindowMoves)
{
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = dynamic_cast<CGXEditControl*>(grid->GetEditingControl());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "9");
    // Row 3 leaves the screen at the first value and is far outside the model's window at the
    // others. The edit therefore has to be tied to the grid row, since a model index for that row
    // does not survive such a move.
    for (const int value : {20, 700000, int(kDeepRows)}) {
        grid->verticalScrollBar()->setValue(value);
        EXPECT_EQ(grid->GetEditingControl(), editor) << value;
        EXPECT_TRUE(editor->hasFocus()) << value;
        EXPECT_FALSE(grid->viewport()->rect().intersects(editor->geometry())) << "the editor left with its row";
        EXPECT_EQ(editor->text(), "v3:19");
    }
    EXPECT_TRUE(grid->stores.empty());
    grid->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(editor->isVisible());
    // Back at the top the editor must lie exactly over row 3 again, with the text typed before the
    // scrolling. Return then stores to row 3 once; none of the moves may have stored it earlier.
    EXPECT_EQ(editor->geometry().topLeft(), grid->CalcRectFromRowCol(3, 1).topLeft());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->stores, (std::vector<Store>{{3, 1, "v3:19"}}));
}

// A reader walking every cell leaves no trail of them: the grid keeps the cells on the screen
// and those used last; a cell it dropped is gone from Qt's registry and is made anew when asked.
TEST_F(DeepGrid, AReaderWalkingTheRowsLeavesABoundedNumberOfCells)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(grid->SetCurrentCell(3, 1));
    QAccessibleInterface* shown = table->tableInterface()->cellAt(0, 1);
    // Ids are kept for the later checks because the pointer of a dropped cell would dangle.
    // Looking up an id gives null once its interface is gone.
    const QAccessible::Id shownId = QAccessible::uniqueId(shown);
    const QAccessible::Id currentId = QAccessible::uniqueId(table->focusChild());
    // This cell is made before the long walk and is not on the screen, so after 200000 others
    // nothing speaks for keeping it.
    const QAccessible::Id passedId = QAccessible::uniqueId(table->tableInterface()->cellAt(999, 1));

    constexpr int kWalked = 200000;
    std::vector<QAccessible::Id> walked;
    walked.reserve(kWalked);
    for (int i = 0; i < kWalked; ++i)
        walked.push_back(QAccessible::uniqueId(table->child(i)));
    ASSERT_TRUE(grid->SetCurrentCell(4, 1)) << "still on the screen";
    // Of all the ids handed out during the walk, those that still lead to an interface are the
    // cells kept, and their number may not pass the grid's own limit however long the walk was.
    const auto alive = std::count_if(walked.begin(), walked.end(), [](QAccessible::Id id) {
        return QAccessible::accessibleInterface(id) != nullptr;
    });
    EXPECT_LE(std::size_t(alive), CGXGridAccessible::kKeptCells);
    EXPECT_NE(QAccessible::accessibleInterface(walked.back()), nullptr) << "the cells used last are kept";
    EXPECT_EQ(QAccessible::accessibleInterface(shownId), shown) << "a cell on the screen stays";
    ASSERT_NE(QAccessible::accessibleInterface(currentId), nullptr) << "the current cell stays";
    EXPECT_EQ(QAccessible::accessibleInterface(currentId)->text(QAccessible::Name), "v3:1");
    EXPECT_EQ(QAccessible::accessibleInterface(passedId), nullptr) << "a cell passed long ago is dropped";
    QAccessibleInterface* again = table->tableInterface()->cellAt(999, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(QAccessible::Name), "v1000:1");

    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    // The counts cover the full run, but the list of cells is cut to kListedCells, beginning at
    // the first selected row. Listing them all would create an interface for each of a million
    // cells.
    EXPECT_EQ(table->tableInterface()->selectedRowCount(), int(kDeepRows));
    EXPECT_EQ(table->tableInterface()->selectedCellCount(), int(kDeepRows));
    const QList<QAccessibleInterface*> listed = table->tableInterface()->selectedCells();
    ASSERT_EQ(std::size_t(listed.size()), CGXGridAccessible::kListedCells);
    EXPECT_EQ(listed.front()->text(QAccessible::Name), "v1:1");
    EXPECT_EQ(listed.back()->text(QAccessible::Name), "v256:1");
}

TEST_F(DeepGrid, AssistiveToolsReadEveryRowByItsNumber)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->tableInterface()->rowCount(), int(kDeepRows));
    EXPECT_EQ(table->tableInterface()->columnCount(), 2);

    const QRect screen(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
    for (const ROWCOL top : {ROWCOL(1), ROWCOL(500000), kDeepRows}) {
        grid->SetTopRow(top);
        for (const int y : {0, grid->viewport()->height() - 1}) {
            const QModelIndex shown = grid->indexAt(QPoint(grid->columnViewportPosition(1) + 5, y));
            // Table rows count all the grid's rows from 0, so one is taken off the grid row. The
            // index's own row would be wrong once the model's window has moved.
            const int tableRow = int(grid->rowOfIndex(shown)) - 1;
            QAccessibleInterface* cell = table->tableInterface()->cellAt(tableRow, 1);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name), grid->model()->data(shown).toString());
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), tableRow);
            EXPECT_FALSE(cell->state().offscreen);
            EXPECT_TRUE(cell->rect().intersects(screen));
            // Turning the cell into a child number and back must give the same object, or a reader
            // that goes by child numbers would see a different cell from one that goes by rows and
            // columns.
            EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
        }
    }
    // The loop ended at the last row, so the first one is now outside the model's window. It must
    // still be readable by its number and must say that it is off the screen.
    EXPECT_EQ(table->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), "v1:1");
    EXPECT_TRUE(table->tableInterface()->cellAt(0, 1)->state().offscreen);
    EXPECT_EQ(table->tableInterface()->cellAt(int(kDeepRows), 1), nullptr);

    ASSERT_TRUE(grid->SetCurrentCell(kDeepRows - 2, 1));
    QAccessibleInterface* focus = table->focusChild();
    ASSERT_NE(focus, nullptr);
    // The grid row set is kDeepRows - 2, and table rows start at 0, which makes it kDeepRows - 3
    // here.
    EXPECT_EQ(focus->tableCellInterface()->rowIndex(), int(kDeepRows) - 3);
    EXPECT_TRUE(focus->state().focused);
}

} // namespace
