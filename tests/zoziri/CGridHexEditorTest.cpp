// The hex grid over a real two-port memory: what each cell shows in each radix, what an edit
// stores or refuses (and the one message it raises), and the current cell across focus losses.

#include "CCustomGridEdit.h"
#include "CGridHexEditor.h"
#include "MdbMessages.h"
#include "OrvaneCascade.h"
#include "OrvaneUtils.h"
#include "Win32Functions.h"
#include "ZoziriResources.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using NumGeneral::BINARY;
using NumGeneral::DECIMAL;
using NumGeneral::HEXADECIMAL;
using NumGeneral::NumFormat;
using OrvaneCascade::CascadeConverter;
using OrvaneUtils::UnlimitedVoid;
using ZoziriEditor::CGridHexEditor;

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
// Lives in the same unnamed namespace as the case structs, so that argument-dependent lookup finds
// it when the test framework prints a parameter. The constraint limits it to types with a name
// member.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A member declared first, so that the application exists before any widget member.
struct WithApplication {
    // Creating the application in a constructor lets a fixture do it during member initialisation;
    // SetUp would run too late for widgets that are members.
    WithApplication() { testApplication(); }
};

// A copy of one message call, so that a test can look at it after the call has returned.
struct Query {
    std::string identifier;
    HWND owner;
    int defaultAnswer;
    std::vector<MdbArgument> arguments;
};

// Answers every message with OK and keeps what was asked.
class Messages {
public:
    Messages()
    {
        // The handler captures this, so the object must stay where it is, hence no copying, and
        // the destructor must put the previous handler back before the captured pointer dangles.
        m_previous = MdbSetQueryHandler([this](const MdbQueryCall& call) {
            queries.push_back(Query{call.identifier, call.owner, call.defaultAnswer, call.arguments});
            return MdbOK;
        });
    }
    ~Messages() { MdbSetQueryHandler(m_previous); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    std::vector<Query> queries;

private:
    MdbQueryHandler m_previous;
};

// One memory of depth x width seen through the grid, every word 0x3C until changed.
class HexGrid {
public:
    // Both ports get the same depth and width, so a grid row stands for exactly one word. At most
    // the first 16 words are filled with 0x3C; in a memory of 1024 words, address 16 and up keep
    // what the memory started with.
    HexGrid(std::uint32_t depth, std::uint32_t width, NumFormat data, NumFormat address = HEXADECIMAL)
        : converter(OrvaneCascade::CascadeCalculator::UserLayerConfig{depth, width, depth, width}),
          grid(converter.getMemory(CascadeConverter::WRITE_PORT), address, data)
    {
        grid.Initialize();
        for (std::uint32_t a = 0; a < std::min(depth, 16u); ++a)
            setWord(a, 0x3C);
    }

    OrvaneMemory::MemoryInterface& memory() { return converter.getMemory(CascadeConverter::WRITE_PORT); }
    void setWord(std::uint32_t address, std::uint32_t value)
    {
        memory()[address] = UnlimitedVoid(value, memory().getDataWidth());
    }
    // Reads through the const operator[], straight from the memory and past the grid, so a test
    // can tell a stored word from one that is merely displayed. The text is padded to the word's
    // width: 5 in 8 bits gives "05".
    std::string word(std::uint32_t address)
    {
        std::string text;
        OrvaneUtils::uvoidToNumString(std::as_const(memory())[address], HEXADECIMAL, text);
        return text;
    }
    // The model holds the rows on the screen only: a cell elsewhere is shown first.
    QModelIndex index(std::uint32_t address, int col)
    {
        // Row 0 is the heading, so address 0 is row 1 and each address is one less than its row.
        grid.ScrollCellInView(address + 1, ROWCOL(col));
        return grid.indexOfCell(address + 1, ROWCOL(col));
    }
    std::string cell(std::uint32_t address, int col)
    {
        return grid.model()->data(index(address, col)).toString().toStdString();
    }

    // Must stay ahead of grid: the grid is built on this converter's memory, and members are
    // destroyed in reverse order, so the memory outlives it.
    CascadeConverter converter;
    CGridHexEditor grid;
};

class GridHexEditor : public testing::Test {
protected:
    void SetUp() override { testApplication(); }
};

struct AddressCase {
    const char* name;
    NumFormat format;
    std::uint32_t address;
    const char* expected;
};

const AddressCase kAddressCases[] = {
    {"hex_255", HEXADECIMAL, 255, "FF"},
    {"binary_255", BINARY, 255, "11111111"},
    {"decimal_255", DECIMAL, 255, "255"},
    {"hex_zero", HEXADECIMAL, 0, "0"},
    {"binary_zero", BINARY, 0, "0"},
    {"hex_last", HEXADECIMAL, 1023, "3FF"},
    {"decimal_one", DECIMAL, 1, "1"},
};

class GridAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(GridAddress, ShowsTheAddressWithoutLeadingZeros)
{
    testApplication();
    HexGrid h(1024, 8, HEXADECIMAL);
    // The grid is built with hexadecimal addresses and switched afterwards, so these cases test
    // the change of radix on an existing grid.
    h.grid.setAddressNumFormat(GetParam().format);
    EXPECT_EQ(h.cell(GetParam().address, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Radixes, GridAddress, testing::ValuesIn(kAddressCases),
                         [](const testing::TestParamInfo<AddressCase>& p) { return std::string(p.param.name); });

struct DataCase {
    const char* name;
    std::uint32_t width;
    NumFormat format;
    std::uint32_t value;
    std::string expected;
};

// Hexadecimal and binary are padded to the word's width, decimal is not. A hex digit holds 4 bits,
// so 32 bits take 8 digits and 33 bits take 9, which is why 5 shows as "000000005" there.
const DataCase kDataCases[] = {
    {"hex_keeps_its_digits", 8, HEXADECIMAL, 0x0A, "0A"},
    {"binary_keeps_its_digits", 8, BINARY, 0x0A, "00001010"},
    {"decimal_8_bits", 8, DECIMAL, 0x0A, "10"},
    {"decimal_32_bits_without_leading_zeros", 32, DECIMAL, 5, "5"},
    {"decimal_32_bits_largest", 32, DECIMAL, 0xFFFFFFFF, "4294967295"},
    {"hex_32_bits", 32, HEXADECIMAL, 5, "00000005"},
    {"hex_33_bits", 33, HEXADECIMAL, 5, "000000005"},
    {"binary_33_bits", 33, BINARY, 1, std::string(32, '0') + "1"},
};

class GridData : public testing::TestWithParam<DataCase> {};

TEST_P(GridData, ShowsTheWordInTheDataRadix)
{
    testApplication();
    const DataCase& c = GetParam();
    HexGrid h(16, c.width, c.format);
    h.setWord(7, c.value);
    EXPECT_EQ(h.cell(7, 1), c.expected);
    EXPECT_TRUE(h.grid.model()->flags(h.index(7, 1)) & Qt::ItemIsEditable);
}

INSTANTIATE_TEST_SUITE_P(Radixes, GridData, testing::ValuesIn(kDataCases),
                         [](const testing::TestParamInfo<DataCase>& p) { return std::string(p.param.name); });

// 33 bits is the first width past the decimal limit. The first and the last address are both
// checked, and the exact flags show that ItemIsEditable is the one taken away.
TEST_F(GridHexEditor, WordsWiderThan32BitsShowThePlaceholderInDecimalAndCannotBeEdited)
{
    HexGrid h(16, 33, DECIMAL);
    for (std::uint32_t address : {0u, 15u}) {
        EXPECT_EQ(h.cell(address, 1), "Too large to display as decimal #");
        EXPECT_EQ(h.grid.model()->flags(h.index(address, 1)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    EXPECT_TRUE(h.grid.SetCurrentCell(1, 1)) << "current and selected, but not edited";
}

struct StoreCase {
    const char* name;
    std::uint32_t width;
    NumFormat format;
    std::string text;
    const char* identifier;  // null: stored without a message
    std::vector<MdbArgument> arguments;
    const char* word;        // the word afterwards, in hexadecimal
};

const std::string kDataValue = "data value";

// The refusals come from different limits. 1FF needs 9 bits and 256 is one more than 8 bits hold,
// so both are too large for the memory; 4294967296 is 2 to the 32nd, too large for decimal entry
// whatever the memory. What counts is the value and not the number of digits: "000000101" has nine
// digits but fits 8 bits as 5. With 200 digits the text is refused as an invalid parameter
// instead.
const StoreCase kStoreCases[] = {
    {"hex_stored", 8, HEXADECIMAL, "A5", nullptr, {}, "A5"},
    {"empty_stores_zero", 8, HEXADECIMAL, "", nullptr, {}, "00"},
    {"decimal_stored", 8, DECIMAL, "255", nullptr, {}, "FF"},
    {"leading_zeros_stored", 8, BINARY, "000000101", nullptr, {}, "05"},
    {"too_large_for_the_memory", 8, HEXADECIMAL, "1FF", "TOO_LARGE", {kDataValue}, "3C"},
    {"decimal_too_large_for_the_memory", 8, DECIMAL, "256", "TOO_LARGE", {kDataValue}, "3C"},
    {"not_a_hex_number", 8, HEXADECIMAL, "G1", "BAD_NUMBER_STRING", {kDataValue, std::string("hexadecimal")}, "3C"},
    {"not_a_binary_number", 8, BINARY, "102", "BAD_NUMBER_STRING", {kDataValue, std::string("binary")}, "3C"},
    {"too_large_for_decimal", 32, DECIMAL, "4294967296", "TOO_LARGE_FOR_DEC", {kDataValue}, "0000003C"},
    {"more_digits_than_any_word", 8, HEXADECIMAL, std::string(200, '1'), "INVALID_PARAMETER", {kDataValue}, "3C"},
};

class GridStore : public testing::TestWithParam<StoreCase> {};

TEST_P(GridStore, StoresAValidWordOrRaisesOneMessageAndKeepsTheWord)
{
    testApplication();
    const StoreCase& c = GetParam();
    HexGrid h(16, c.width, c.format);
    Messages messages;
    // Address 4 is row 5. The return value, the word and the messages are checked separately,
    // since a refusal must show in all three.
    const BOOL stored = h.grid.SetValueRowCol(h.grid.memoryAddressToRowNum(4), 1, c.text);
    EXPECT_EQ(stored != FALSE, c.identifier == nullptr);
    EXPECT_EQ(h.word(4), c.word);
    // Every word starts as 0x3C, and its text has 2 digits at 8 bits and 8 digits at 32, so the
    // length of the expected word picks the form for the neighbour.
    EXPECT_EQ(h.word(3), std::string(c.word).size() == 2 ? "3C" : "0000003C") << "a neighbour changed";
    if (!c.identifier) {
        EXPECT_TRUE(messages.queries.empty());
        return;
    }
    ASSERT_EQ(messages.queries.size(), 1u);
    const Query& query = messages.queries.front();
    EXPECT_EQ(query.identifier, c.identifier);
    EXPECT_EQ(query.owner, &h.grid);
    EXPECT_EQ(query.defaultAnswer, MdbOK);
    EXPECT_EQ(query.arguments, c.arguments);
}

INSTANTIATE_TEST_SUITE_P(Texts, GridStore, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.name); });

TEST_F(GridHexEditor, AddressColumnAndHeadingRowNeverReachMemory)
{
    HexGrid h(16, 8, HEXADECIMAL);
    Messages messages;
    // Column 0 shows the address. Storing there reports success but writes nothing: row 5 would be
    // address 4, which keeps its 3C.
    EXPECT_TRUE(h.grid.SetValueRowCol(5, 0, "FF"));
    EXPECT_EQ(h.word(4), "3C");

    CGXStyle heading;
    h.grid.GetStyleRowCol(0, 1, heading, gxCopy, 0);
    EXPECT_EQ(heading.GetValue(), "Data") << "row 0 is no memory row: it holds the column's heading";
    EXPECT_EQ(heading.GetControl(), IDS_CUSTOM_GRID_EDIT);

    CGXStyle style;
    style.SetValue("FF");
    // The store is accepted, but as the style of the whole column; the word at address 0 must
    // neither change nor be hidden by the "FF".
    EXPECT_TRUE(h.grid.StoreStyleRowCol(0, 1, &style, gxOverride, 0));
    EXPECT_EQ(h.word(0), "3C");
    EXPECT_EQ(h.cell(0, 1), "3C") << "the column's style never stands for a word";
    EXPECT_TRUE(messages.queries.empty());
}

TEST_F(GridHexEditor, OtherModifyTypesPassThrough)
{
    HexGrid h(16, 8, HEXADECIMAL);
    CGXStyle style;
    // Reading with gxApplyNew fills in no value from the memory, and storing with gxExclude below
    // writes none, so the word of row 3, address 2, stays as it was.
    h.grid.GetStyleRowCol(3, 1, style, gxApplyNew, 0);
    EXPECT_FALSE(style.GetIncludeValue());
    style.SetValue("11");
    h.grid.StoreStyleRowCol(3, 1, &style, gxExclude, 0);
    EXPECT_EQ(h.word(2), "3C");
}

TEST_F(GridHexEditor, RowAndAddressMapping)
{
    HexGrid h(16, 8, HEXADECIMAL);
    EXPECT_EQ(h.grid.memoryAddressToRowNum(0), 1u);
    // The highest address that still has a row: one more would wrap the 32-bit row number round to
    // 0, the heading, so 0xFFFFFFFF throws instead.
    EXPECT_EQ(h.grid.memoryAddressToRowNum(0xFFFFFFFE), 0xFFFFFFFFu);
    try {
        h.grid.memoryAddressToRowNum(0xFFFFFFFF);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "EXCEPTION: Given memory address to large!");
    }
}

TEST_F(GridHexEditor, InitialUpdateAndReconfigurationFollowTheMemory)
{
    HexGrid h(1024, 8, HEXADECIMAL);
    EXPECT_EQ(h.grid.GetRowCount(), 1024u);
    EXPECT_EQ(h.grid.GetColCount(), 1u);
    EXPECT_EQ(h.grid.GetRowHeight(0), 0);
    EXPECT_NE(dynamic_cast<ZoziriEditor::CCustomGridEdit*>(h.grid.GetRegisteredControl(IDS_CUSTOM_GRID_EDIT)),
              nullptr);

    // The new size takes effect in two steps: recalculate applies the requirements to the memory,
    // and reconfigureGrid then makes the grid's row count follow. The grid is locked beforehand to
    // show that rebuilding does not release a lock it did not take.
    h.converter.setRequirements(OrvaneCascade::CascadeCalculator::UserLayerConfig{64, 8, 64, 8});
    ASSERT_EQ(h.converter.recalculate(), 1);
    h.grid.LockUpdate(TRUE);
    h.grid.reconfigureGrid();
    EXPECT_EQ(h.grid.GetRowCount(), 64u);
    EXPECT_TRUE(h.grid.IsLockUpdate()) << "the lock state from before is restored";
    EXPECT_TRUE(h.grid.GetParam()->IsEnableUndo());
}

TEST_F(GridHexEditor, RowsBeyondAShrunkMemoryShowNothingAndStoreNothing)
{
    HexGrid h(1024, 8, HEXADECIMAL);
    h.converter.setRequirements(OrvaneCascade::CascadeCalculator::UserLayerConfig{64, 8, 64, 8});
    ASSERT_EQ(h.converter.recalculate(), 1);
    // reconfigureGrid has not run, so the grid still has its 1024 rows while the memory has 64
    // words. Address 100, row 101, must be caught on reading as well as on storing.
    EXPECT_EQ(h.cell(100, 1), "") << "read before the grid is rebuilt";
    EXPECT_FALSE(h.grid.SetValueRowCol(101, 1, "11"));
}

// A memory whose check answers a status it does not know.
class OddMemory : public OrvaneMemory::MemoryInterface {
public:
    // The grid asks this before it stores; 7 is a status it has no message for, which leads it to
    // the internal error box.
    int validateMemData(const UnlimitedVoid&) const override { return 7; }
    void eraseAllData() override {}
    std::uint32_t getDataDepth() const override { return 4; }
    std::uint32_t getDataWidth() const override { return 8; }
    // Counts the calls of setData, so that a test can prove that a refused value was not written.
    int writes = 0;

protected:
    UnlimitedVoid getData(std::uint32_t) const override { return UnlimitedVoid(0, 8); }
    void setData(std::uint32_t, const UnlimitedVoid&) override { ++writes; }
};

TEST_F(GridHexEditor, UnknownMemoryStatusShowsAnInternalErrorBoxOfTheGrid)
{
    const ExpectedMessageBoxes expected;
    OddMemory memory;
    const NumFormat hex = HEXADECIMAL;
    CGridHexEditor grid(memory, hex, hex);
    grid.Initialize();
    QString text;
    QString title;
    QWidget* owner = nullptr;
    QMessageBox::StandardButtons buttons;
    // The box is modal and holds SetValueRowCol until it is closed, so the check has to be queued
    // beforehand. It runs inside the box's own event loop, copies what the box shows and accepts
    // it; the copies are compared once the call has returned.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            title = box->windowTitle();
            owner = box->parentWidget();
            buttons = box->standardButtons();
            box->accept();
        }
    });
    EXPECT_FALSE(grid.SetValueRowCol(1, 1, "12"));
    EXPECT_EQ(text, "Internal Error: Unknown Error!");
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(owner, &grid);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(memory.writes, 0);
}

// The grid in an active window, with an edit to take the focus away.
class GridHexEditorWindow : public testing::Test {
protected:
    // The window becomes the grid's parent although the grid is a member of the fixture. That
    // works because hex is declared after window: it is destroyed first and takes itself off the
    // window's children, which the window would otherwise delete.
    GridHexEditorWindow()
    {
        hex.grid.setParent(&window);
        hex.grid.setGeometry(0, 0, 300, 200);
        other = new QLineEdit(&window);
        other->setGeometry(0, 210, 300, 25);
        window.resize(320, 250);
    }

    void SetUp() override
    {
        window.show();
        window.activateWindow();
        // Widgets get and lose the focus for real only in an active window. The focus then starts
        // in the other edit, so that a test's first setFocus on the grid is a true change.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    // True when the current cell is in the data column; row is then the grid row, one more than
    // the address.
    bool current(ROWCOL& row)
    {
        ROWCOL col = 0;
        return hex.grid.GetCurrentCell(row, col) && col == 1;
    }

    // Opens the editor as a user would, by making the cell current and pressing F2. The result is
    // null when no editor of the expected class opened, so callers check it before use.
    ZoziriEditor::CCustomGridEdit* edit(ROWCOL row)
    {
        hex.grid.setFocus();
        EXPECT_TRUE(hex.grid.SetCurrentCell(row, 1));
        QTest::keyClick(&hex.grid, Qt::Key_F2);
        return dynamic_cast<ZoziriEditor::CCustomGridEdit*>(hex.grid.GetEditingControl());
    }

    WithApplication app;
    QWidget window;
    HexGrid hex{1024, 8, HEXADECIMAL};
    QLineEdit* other = nullptr;
};

TEST_F(GridHexEditorWindow, TypedWordIsStoredAndARefusedOneLeavesTheMemory)
{
    Messages messages;
    ZoziriEditor::CCustomGridEdit* editor = edit(4);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "3C");
    EXPECT_TRUE(editor->alignment() & Qt::AlignRight) << "right-aligned although the column sets no alignment";
    EXPECT_TRUE(editor->GetExStyle() & WS_EX_RTLREADING);
    // The cursor stands behind the two digits and nothing is selected, so the two Backspaces below
    // empty the field.
    EXPECT_EQ(editor->cursorPosition(), 2);
    EXPECT_FALSE(editor->hasSelectedText());

    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, "7e");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(hex.word(3), "7E");
    EXPECT_EQ(hex.cell(3, 1), "7E");
    EXPECT_TRUE(messages.queries.empty());

    editor = edit(4);
    ASSERT_NE(editor, nullptr);
    mfc::resetBeepCount();
    QTest::keyClicks(editor, "Z");
    EXPECT_EQ(mfc::beepCount(), 1) << "a key that cannot make a word";
    EXPECT_EQ(editor->text(), "7E");
    // Unlike Z, the x gets into the field, since it can belong to a number's prefix. "0x" alone is
    // no number, so it is refused on Return, and both the memory and the cell go on showing 7E.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "0x");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(messages.queries.size(), 1u);
    EXPECT_EQ(messages.queries.front().identifier, "BAD_NUMBER_STRING");
    EXPECT_EQ(hex.word(3), "7E");
    EXPECT_EQ(hex.cell(3, 1), "7E");
}

// A click on an address makes its word current; with Shift it extends the selection there.
TEST_F(GridHexEditorWindow, AClickOnAnAddressMakesItsWordCurrent)
{
    hex.grid.setFocus();
    QTest::mouseClick(hex.grid.viewport(), Qt::LeftButton, {}, hex.grid.CalcRectFromRowCol(3, 0).center());
    ROWCOL row = 0;
    ASSERT_TRUE(current(row));
    EXPECT_EQ(row, 3u);
    // The click made row 3 current and Shift extends to row 6; as addresses these are 2 to 5.
    QTest::mouseClick(hex.grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, hex.grid.CalcRectFromRowCol(6, 0).center());
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    ASSERT_TRUE(hex.grid.getSelectedAddresses(first, last));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 5u);
}

TEST_F(GridHexEditorWindow, GoToAddressKeepsTheCellThroughTheFirstFocusLossOnly)
{
    // Called while the other edit has the focus, so the grid has yet to gain it and lose it once
    // before the cell's protection is used up.
    hex.grid.goToAddress(5);
    ROWCOL row = 0;
    ASSERT_TRUE(current(row));
    EXPECT_EQ(row, 6u);
    EXPECT_EQ(hex.grid.GetTopRow(), 6u);

    hex.grid.setFocus();
    other->setFocus();
    ASSERT_TRUE(current(row)) << "the first focus loss after a go-to keeps the cell";
    EXPECT_EQ(row, 6u);

    hex.grid.setFocus();
    other->setFocus();
    EXPECT_FALSE(current(row));
}

TEST_F(GridHexEditorWindow, HidingTheEditorIsNoFocusLossOfTheGrid)
{
    ZoziriEditor::CCustomGridEdit* editor = edit(4);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->hasFocus());
    // The editor has the focus, so hiding it makes it give the focus away. The grid must not take
    // that for its own loss, which would drop the current cell, and its ignore flag must be down
    // again afterwards.
    editor->Hide();
    EXPECT_TRUE(editor->isHidden());
    EXPECT_FALSE(hex.grid.m_bIgnoreFocus);
    EXPECT_FALSE(editor->hasFocus());
    ROWCOL row = 0;
    ASSERT_TRUE(current(row)) << "the focus the hiding editor gave away removed the current cell";
    EXPECT_EQ(row, 4u);

    // Set by hand to see whether a second Hide touches it: a Hide that always cleared the flag
    // would fail the next check.
    hex.grid.m_bIgnoreFocus = TRUE;
    editor->Hide();
    EXPECT_TRUE(hex.grid.m_bIgnoreFocus) << "hiding a hidden editor changes nothing";
    hex.grid.m_bIgnoreFocus = FALSE;
}

// Tab leaves the cell for the next control: the keys after it are no edit of the next word.
TEST_F(GridHexEditorWindow, TabStoresTheWordAndTheNextKeysGoToTheNextControl)
{
    hex.grid.setDataNumFormat(DECIMAL);
    // Address 9 is row 10, the one after the edited row 9. With a value of its own it shows
    // whether the keys after Tab reach the next word.
    hex.setWord(9, 9);
    Messages messages;
    ZoziriEditor::CCustomGridEdit* editor = edit(9);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "200");
    QTest::keyClick(editor, Qt::Key_Tab);
    // 200 typed in decimal is C8 in hexadecimal, which is how word() gives it.
    EXPECT_EQ(hex.word(8), "C8");
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(hex.grid.GetEditingControl(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), other);
    ROWCOL row = 0;
    EXPECT_FALSE(current(row)) << "leaving the grid by Tab is a focus loss like any other";

    // Sent to whichever widget has the focus, as real keys would be, so a grid that kept the focus
    // would take the 5 as an edit.
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(hex.word(9), "09");
    EXPECT_EQ(other->text(), "5");
    EXPECT_TRUE(messages.queries.empty());
}

TEST_F(GridHexEditorWindow, LeavingTheGridDropsTheCurrentCell)
{
    hex.grid.setFocus();
    // Made current by SetCurrentCell and not by goToAddress, so there is no protection and the
    // first focus loss already drops the cell.
    hex.grid.SetCurrentCell(3, 1);
    other->setFocus();
    ROWCOL row = 0;
    EXPECT_FALSE(current(row));
}

} // namespace
