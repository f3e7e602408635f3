// The editor's work on ranges as the user sees it: the selection and the status line, the word
// inspector, the Edit menu and the data column's context menu.

#include "ContentFileDialogTestSupport.h"

#include "CComboBox.h"
#include "CEdit.h"
#include "CStatic.h"

#include <QTabBar>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

using namespace memedit;
using contentfile::onNextModal;
using contentfile::triggerCommand;

namespace {

class MemEditDlgEditTest : public testing::Test {
protected:
    void SetUp() override { application(); }

    // Write 16 x 8, read 4 x 32; write words 0..14 written with 0x10 + address, 15 not.
    static CascadeConverter smallRam()
    {
        CascadeConverter converter(ram(16, 8, 4, 32));
        for (std::uint32_t a = 0; a < 15; ++a)
            converter.getMemory(kWrite)[a] = word(0x10 + a, 8);
        return converter;
    }

    static void shiftClickCell(CGridHexEditor* grid, std::uint32_t address)
    {
        grid->ScrollCellInView(address + 1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          grid->CalcRectFromRowCol(address + 1, 1).center());
    }

    static QAction* menuCommand(const CMemEditDlg& dialog, int command)
    {
        for (QAction* action : dialog.findChild<QMenuBar*>()->findChildren<QAction*>()) {
            if (action->data().toInt() == command)
                return action;
        }
        return nullptr;
    }

    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    QueryRecorder recorder;
};

TEST_F(MemEditDlgEditTest, TheStatusLineTellsTheSelectionOrTheCurrentAddressInTheAddressRadix)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        EXPECT_EQ(editStatus(dialog), "");
        clickCell(grid, 3);
        EXPECT_EQ(editStatus(dialog), "Address 3");
        shiftClickCell(grid, 7);
        EXPECT_EQ(editStatus(dialog), "Selected 3\u20137 (5 words)");
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(editStatus(dialog), "Selected 3\u20138 (6 words)");
        triggerCommand(dialog, ID_ADDRESS_BINARY);
        EXPECT_EQ(editStatus(dialog), "Selected 11\u20131000 (6 words)");

        // Each port has its own selection; it outlives the tab switch.
        selectTab(dialog, 1);
        EXPECT_EQ(editStatus(dialog), "");
        clickCell(gridOf(dialog, kRead), 1);
        EXPECT_EQ(editStatus(dialog), "Address 1");
        selectTab(dialog, 0);
        EXPECT_EQ(editStatus(dialog), "Selected 11\u20131000 (6 words)");
        EXPECT_TRUE(grid->IsRowSelected(4) && grid->IsRowSelected(9) && !grid->IsRowSelected(10));

        clickCell(grid, 2);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(editStatus(dialog), "Selected 0\u20131111 (16 words)");
        QTest::keyClick(grid, Qt::Key_Up);
        EXPECT_EQ(editStatus(dialog), "Address 1");
        dragCells(grid, 9, 4);
        EXPECT_EQ(editStatus(dialog), "Selected 100\u20131001 (6 words)");
        EXPECT_TRUE(grid->IsRowSelected(5) && grid->IsRowSelected(10) && !grid->IsRowSelected(11));
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// Home and End go to the first and last word of the view, with Shift they select up to it; in an
// open cell they move the caret.
TEST_F(MemEditDlgEditTest, HomeAndEndGoToTheEndsOfTheViewAndMoveTheCaretInACell)
{
    CascadeConverter deep(ram(4096, 8, 1024, 32));
    CMemEditDlg dialog(&deep, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        std::uint32_t address = 0;
        clickCell(grid, 5);
        QTest::keyClick(grid, Qt::Key_End);
        EXPECT_EQ(editStatus(dialog), "Address FFF");
        ASSERT_TRUE(grid->getCurrentAddress(address));
        EXPECT_EQ(address, 0xFFFu);
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->CalcRectFromRowCol(0x1000, 1)));
        QTest::keyClick(grid, Qt::Key_Home);
        EXPECT_EQ(editStatus(dialog), "Address 0");
        EXPECT_EQ(grid->GetTopRow(), 1u);
        clickCell(grid, 0x10);
        QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(editStatus(dialog), "Selected 10\u2013FFF (4080 words)");
        QTest::keyClick(grid, Qt::Key_Home, Qt::ShiftModifier | Qt::KeypadModifier);
        EXPECT_EQ(editStatus(dialog), "Selected 0\u201310 (17 words)");

        clickCell(grid, 3);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Home);
        EXPECT_EQ(editor->cursorPosition(), 0);
        QTest::keyClick(editor, Qt::Key_End);
        EXPECT_EQ(editor->cursorPosition(), editor->text().size());
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(editStatus(dialog), "Address 3");
    });
}

// The line keeps telling where the user stands through what changes the view around it, one
// word pasted reads as a click's, and an import or a Reset is told instead of the last undo.
TEST_F(MemEditDlgEditTest, TheStatusLineStaysTrueAndTellsWhatAnImportOrAResetDid)
{
    contentfile::ScratchFolder folder;
    const std::string file = folder.write("four.hex", contentfile::intelHexRecord(0, {1, 2, 3, 4}) + contentfile::kIntelHexEnd);
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, 5);
        click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        EXPECT_EQ(editStatus(dialog), "Address 5") << "the focus left the grid";
        triggerCommand(dialog, ID_ADDRESS_BINARY);
        EXPECT_EQ(editStatus(dialog), "Address 101") << "after a radix change";
        selectTab(dialog, 1);
        selectTab(dialog, 0);
        EXPECT_EQ(editStatus(dialog), "Address 101") << "after a tab switch";
        triggerCommand(dialog, ID_ADDRESS_HEXADECIMAL);

        QGuiApplication::clipboard()->setText("7E");
        clickCell(grid, 8);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(wordAt(converter, kWrite, 8), "7E");
        EXPECT_EQ(editStatus(dialog), "Address 8") << "one word pasted";
        EXPECT_FALSE(grid->IsRowSelected(9));
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editStatus(dialog), "Undo: paste of 1 word at 8");

        contentfile::onNextModal<QFileDialog>([&](QFileDialog& files) { contentfile::confirmName(files, file); });
        click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
        EXPECT_EQ(wordAt(converter, kWrite, 3), "04");
        EXPECT_EQ(editStatus(dialog), "Imported four.hex through the write port");
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        click(dialog.GetDlgItem(IDC_BUTTON_RESET));
        EXPECT_EQ(editStatus(dialog), "Reset: every word unwritten, the default value 0");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// The current word in full three ways, after the focus left the grid too, and after each change.
TEST_F(MemEditDlgEditTest, TheInspectorFollowsTheCurrentWordAndEveryChange)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        QWidget* goTo = dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS);
        EXPECT_EQ(inspectorTexts(dialog), (std::vector<std::string>{"", "", ""}));
        clickCell(grid, 5);
        EXPECT_EQ(inspectorTexts(dialog), (std::vector<std::string>{"15", "21", "21"}));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "F0");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(inspectorTexts(dialog), (std::vector<std::string>{"F0", "240", "-16"})) << "after the store";
        typeIntoCell(grid, 5, "7F", goTo);
        EXPECT_EQ(inspectorTexts(dialog), (std::vector<std::string>{"7F", "127", "127"})) << "after the focus left";
        clickCell(grid, 15);
        retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "FF");
        EXPECT_EQ(inspectorTexts(dialog), (std::vector<std::string>{"FF", "255", "-1"})) << "the unwritten word follows the default";

        selectTab(dialog, 1);
        clickCell(gridOf(dialog, kRead), 0);
        EXPECT_EQ(inspectorTexts(dialog), (std::vector<std::string>{"13121110", "319951120", "319951120"}));
        for (const int id : {IDC_EDIT_INSPECT_HEX, IDC_EDIT_INSPECT_UNSIGNED, IDC_EDIT_INSPECT_SIGNED}) {
            EXPECT_TRUE(item<CEdit>(dialog, id)->isReadOnly()) << id;
            EXPECT_FALSE(item<CEdit>(dialog, id)->accessibleName().isEmpty()) << id;
        }
    });
}

// Every word of the widest port is in the inspector; the cell shows only what fits.
TEST_F(MemEditDlgEditTest, TheInspectorHoldsAllOfAWideWord)
{
    CascadeConverter wide(ram(8, 576, 8, 576));
    std::vector<unsigned char> ones(72, 0xFF);
    wide.getMemory(kWrite)[2] = OrvaneUtils::UnlimitedVoid(ones.data(), ones.size(), 576);
    CMemEditDlg dialog(&wide, &config, nullptr);
    runModal(dialog, [&] {
        clickCell(gridOf(dialog, kWrite), 2);
        EXPECT_EQ(inspectorTexts(dialog)[0], std::string(144, 'F'));
        EXPECT_EQ(inspectorTexts(dialog)[2], "-1");
        EXPECT_EQ(inspectorTexts(dialog)[1].size(), 174u) << "2^576 - 1 has 174 digits";
    });
}

TEST_F(MemEditDlgEditTest, TheEditMenuStandsBetweenFileAndRadixAndItsHistoryItemsAreTheStacks)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* bar = dialog.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        std::vector<std::string> titles;
        for (QAction* action : bar->actions())
            titles.push_back(action->text().toStdString());
        EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Radix"}));
        const QList<QAction*> edit = bar->actions()[1]->menu()->actions();
        ASSERT_GE(edit.size(), 2);
        EXPECT_TRUE(edit[0]->text().startsWith("&Undo"));
        EXPECT_EQ(edit[0]->shortcut(), QKeySequence("Ctrl+Z"));
        EXPECT_FALSE(edit[0]->isEnabled()) << "nothing to undo";
        EXPECT_TRUE(edit[1]->text().startsWith("&Redo"));
        EXPECT_EQ(edit[1]->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
        EXPECT_FALSE(edit[1]->isEnabled());
        QAction* selectAll = menuCommand(dialog, ID_EDIT_SELECT_ALL);
        ASSERT_NE(selectAll, nullptr);
        EXPECT_EQ(selectAll->shortcut(), QKeySequence("Ctrl+A"));

        selectTab(dialog, 1);
        selectAll->trigger();
        EXPECT_EQ(editStatus(dialog), "Selected 0\u20133 (4 words)");
    });
}

// The menu key opens the Edit menu's own items below the current cell.
TEST_F(MemEditDlgEditTest, TheDataColumnsContextMenuHoldsTheEditCommands)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, 6);
        std::vector<int> commands;
        QTimer::singleShot(0, &dialog, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no context menu";
            for (QAction* action : menu->actions())
                commands.push_back(action->data().toInt());
            menu->close();
            menuCommand(dialog, ID_EDIT_SELECT_ALL)->trigger();
        });
        QTest::keyClick(grid, Qt::Key_Menu);
        EXPECT_NE(std::find(commands.begin(), commands.end(), ID_EDIT_SELECT_ALL), commands.end());
        EXPECT_EQ(editStatus(dialog), "Selected 0\u2013F (16 words)");
    });
}

// Delete makes the selected words unwritten: they read as the default, follow its changes, and
// are drawn quieter than written ones.
TEST_F(MemEditDlgEditTest, ClearToDefaultMakesTheSelectedWordsFollowTheDefault)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        CGXStyle style;
        grid->ComposeStyleRowCol(16, 1, style);
        EXPECT_TRUE(style.GetQuietText()) << "word 15 was never written";
        grid->ComposeStyleRowCol(4, 1, style);
        EXPECT_FALSE(style.GetQuietText());
        clickCell(grid, 3);
        shiftClickCell(grid, 5);
        QTest::keyClick(grid, Qt::Key_Delete);
        for (std::uint32_t a = 3; a <= 5; ++a) {
            EXPECT_EQ(wordAt(converter, kWrite, a), "00") << a;
            grid->ComposeStyleRowCol(a + 1, 1, style);
            EXPECT_TRUE(style.GetQuietText()) << a;
        }
        EXPECT_EQ(wordAt(converter, kWrite, 6), "16") << "beyond the selection";
        EXPECT_EQ(inspectorTexts(dialog)[0], "00");
        retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "5A");
        EXPECT_EQ(wordAt(converter, kWrite, 4), "5A") << "a cleared word follows the default";
        EXPECT_EQ(wordAt(converter, kWrite, 2), "12");
    });
}

// F3 and Shift+F3 go around the ends; the found word is current, selected and in view.
// The current word's address; 99 when there is none.
std::uint32_t currentAddress(CGridHexEditor* grid)
{
    std::uint32_t address = 99;
    grid->getCurrentAddress(address);
    return address;
}

TEST_F(MemEditDlgEditTest, FindLooksFromTheCurrentWordBothWaysAroundTheEnds)
{
    for (const std::uint32_t a : {1u, 9u, 12u})
        converter.getMemory(kWrite)[a] = word(0xAB, 8);
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        const auto current = [grid] { return currentAddress(grid); };
        clickCell(grid, 10);
        onNextModal<CDialog>([](CDialog& find) {
            QTest::keyClicks(find.GetDlgItem(IDC_EDIT_FIND_WORD), "ab");
            QTest::keyClick(find.GetDlgItem(IDC_EDIT_FIND_WORD), Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(current(), 12u);
        EXPECT_EQ(editStatus(dialog), "Selected C (1 word)");
        EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(grid, Qt::Key_F3);
        EXPECT_EQ(current(), 1u) << "around the end";
        EXPECT_EQ(editStatus(dialog), "Found at 1, searching from the start");
        QTest::keyClick(grid, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(current(), 12u) << "around the start";
        EXPECT_EQ(editStatus(dialog), "Found at C, searching from the end");
        QTest::keyClick(grid, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(current(), 9u);
        EXPECT_EQ(editStatus(dialog), "Selected 9 (1 word)");

        onNextModal<CDialog>([](CDialog& find) {
            retype(find.GetDlgItem(IDC_EDIT_FIND_WORD), "77");
            QTest::keyClick(find.GetDlgItem(IDC_EDIT_FIND_WORD), Qt::Key_Return);
        });
        triggerCommand(dialog, ID_EDIT_FIND);
        EXPECT_EQ(editStatus(dialog), "Not found") << "told in the status line";
    });
    EXPECT_TRUE(recorder.queries.empty()) << "no message box for a word not found";
}

// Find with no current word starts at the first word; Find Next and Find Previous from the
// only match come round to it.
TEST_F(MemEditDlgEditTest, FindFromTheOnlyMatchAndFromNoCurrentWord)
{
    for (std::uint32_t a = 0; a < 16; ++a)
        converter.getMemory(kWrite)[a] = word(0x11, 8);
    converter.getMemory(kWrite)[0] = word(0xAB, 8);
    converter.getMemory(kWrite)[9] = word(0xAB, 8);
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        const auto current = [grid] { return currentAddress(grid); };
        ASSERT_FALSE(hasCurrentCell(grid));
        onNextModal<CDialog>([](CDialog& find) {
            QTest::keyClicks(find.GetDlgItem(IDC_EDIT_FIND_WORD), "AB");
            QTest::keyClick(find.GetDlgItem(IDC_EDIT_FIND_WORD), Qt::Key_Return);
        });
        triggerCommand(dialog, ID_EDIT_FIND);
        EXPECT_EQ(current(), 0u) << "no current word: from the first";
        converter.getMemory(kWrite)[9] = word(0x11, 8);
        // The keys reach the editor's window once it is active again.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(grid, Qt::Key_F3);
        EXPECT_EQ(current(), 0u) << "the only match, found again round the end";
        EXPECT_EQ(editStatus(dialog), "Found at 0, searching from the start");
        QTest::keyClick(grid, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(current(), 0u);
        EXPECT_EQ(editStatus(dialog), "Found at 0, searching from the end");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// The fill dialog names the words it fills; OK fills them, Cancel changes nothing.
TEST_F(MemEditDlgEditTest, FillSelectionFillsTheSelectedWordsOnlyWhenConfirmed)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, 2);
        shiftClickCell(grid, 5);
        const ConverterState before = stateOf(converter);
        onNextModal<CDialog>([](CDialog& fill) {
            retype(fill.GetDlgItem(IDC_EDIT_FILL_VALUE), "77");
            click(fill.GetDlgItem(IDCANCEL));
        });
        QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(stateOf(converter) == before) << "Cancel filled";

        std::string named;
        onNextModal<CDialog>([&](CDialog& fill) {
            named = fill.GetDlgItem(IDC_STATIC_FILL_RANGE)->property("text").toString().toStdString();
            QWidget* kinds = fill.GetDlgItem(IDC_COMBO_FILL_KIND);
            kinds->setFocus();
            QTest::keyClick(kinds, Qt::Key_Down);
            retype(fill.GetDlgItem(IDC_EDIT_FILL_VALUE), "FE");
            retype(fill.GetDlgItem(IDC_EDIT_FILL_STEP), "1");
            QTest::keyClick(fill.GetDlgItem(IDC_EDIT_FILL_STEP), Qt::Key_Return);
        });
        triggerCommand(dialog, ID_EDIT_FILL);
        EXPECT_EQ(named, "Selected 2\u20135 (4 words)");
        const std::vector<std::string> filled = {wordAt(converter, kWrite, 2), wordAt(converter, kWrite, 3),
                                                 wordAt(converter, kWrite, 4), wordAt(converter, kWrite, 5)};
        EXPECT_EQ(filled, (std::vector<std::string>{"FE", "FF", "00", "01"})) << "the sequence wraps at the width";
        EXPECT_EQ(wordAt(converter, kWrite, 6), "16");
    });
}

// Copy then paste elsewhere gives the same words; the keys of either kind do it.
TEST_F(MemEditDlgEditTest, CopiedWordsPasteBackTheSameElsewhere)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, 1);
        shiftClickCell(grid, 3);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "11\n12\n13\n");
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8"), "11\n12\n13\n")
            << "the text given as UTF-8 bytes";
        clickCell(grid, 15);
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "00\n") << "an unwritten word as the default";
        QGuiApplication::clipboard()->setText("11\n12\n13\n");
        clickCell(grid, 8);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ((std::vector<std::string>{wordAt(converter, kWrite, 8), wordAt(converter, kWrite, 9),
                                            wordAt(converter, kWrite, 10), wordAt(converter, kWrite, 11)}),
                  (std::vector<std::string>{"11", "12", "13", "1B"}));
        EXPECT_EQ(editStatus(dialog), "Selected 8\u2013A (3 words)") << "the pasted words are selected";

        // One word into a longer selection fills it; a spreadsheet's row goes in as it is.
        QGuiApplication::clipboard()->setText("0x7e\r\n");
        clickCell(grid, 12);
        shiftClickCell(grid, 14);
        QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(wordAt(converter, kWrite, 12) + wordAt(converter, kWrite, 13) + wordAt(converter, kWrite, 14),
                  "7E7E7E");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

struct RefusedPaste {
    const char* name;
    const char* clipboard;
    std::uint32_t at;
    const char* identifier;
    const char* details;  // null: not checked
    std::vector<MdbArgument> arguments = {};  // empty: not checked
};

const RefusedPaste kRefusedPastes[] = {
    {"not_a_number", "1 2 3G 4", 0, "BAD_NUMBER_STRING", "word 3: \"3G\""},
    {"too_wide", "1, 2, 100", 0, "TOO_LARGE", "word 3: \"100\""},
    {"an_empty_cell_between_tabs", "1\t\t3", 0, "INVALID_PARAMETER", "word 2"},
    {"an_empty_cell_at_a_lines_start", "1\t2\n\t4", 0, "INVALID_PARAMETER", "word 3"},
    // The first word that would land past the last address, and how many there are.
    {"past_the_last_address", "1 2 3", 14, "BAD_RANGE", nullptr,
     {std::string("The address of pasted word 3 of 3"), std::string("10"), std::string("0"), std::string("F")}},
    // Counted before any is read: a bad word past the room is not what is told.
    {"far_past_the_last_address", "1 2 3 4 5 G 7 8", 13, "BAD_RANGE", nullptr,
     {std::string("The address of pasted word 4 of 8"), std::string("10"), std::string("0"), std::string("F")}},
};

class PasteRefusal : public MemEditDlgEditTest, public testing::WithParamInterface<RefusedPaste> {};

// The whole text is checked first: one message, and not a word stored.
TEST_P(PasteRefusal, StoresNothingAndSaysWhichWord)
{
    const RefusedPaste& c = GetParam();
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        const ConverterState before = stateOf(converter);
        QGuiApplication::clipboard()->setText(c.clipboard);
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, c.at);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(stateOf(converter) == before);
    });
    ASSERT_EQ(recorder.identifiers(), (std::vector<std::string>{c.identifier}));
    if (c.details) {
        EXPECT_EQ(recorder.queries[0].details, c.details);
    }
    if (!c.arguments.empty()) {
        EXPECT_EQ(recorder.queries[0].arguments, c.arguments);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PasteRefusal, testing::ValuesIn(kRefusedPastes),
                         [](const testing::TestParamInfo<RefusedPaste>& p) { return std::string(p.param.name); });

// Each change is one step: undo gives back words, written flags and default, moves the current
// cell to the change and tells it; redo repeats it; Cancel after any of it restores everything.
TEST_F(MemEditDlgEditTest, UndoAndRedoGiveEachChangeBackAndCancelStillRestoresAll)
{
    const ConverterState start = stateOf(converter);
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        QAction* undo = dialog.findChild<QMenuBar*>()->actions()[1]->menu()->actions()[0];
        QGuiApplication::clipboard()->setText("A1 A2 A3");
        clickCell(grid, 4);
        const ConverterState beforePaste = stateOf(converter);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        const ConverterState afterPaste = stateOf(converter);
        EXPECT_EQ(wordAt(converter, kWrite, 5), "A2");
        EXPECT_TRUE(undo->isEnabled());
        EXPECT_EQ(undo->text().toStdString().rfind("&Undo", 0), 0u);

        clickCell(grid, 15);
        QTest::keyClick(grid, Qt::Key_Delete);  // an unwritten word, cleared: still one step
        retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "3C");  // one visit: one step
        EXPECT_EQ(wordAt(converter, kWrite, 15), "3C");

        clickCell(grid, 0);
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(wordAt(converter, kWrite, 15), "00") << "the default came back";
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetWindowText().toStdString(), "0");
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(stateOf(converter) == beforePaste);
        EXPECT_EQ(editStatus(dialog), "Undo: paste of 3 words at 4");
        std::uint32_t address = 99;
        EXPECT_TRUE(grid->getCurrentAddress(address) && address == 4) << "the current cell went to the change";
        EXPECT_TRUE(grid->IsRowSelected(5) && grid->IsRowSelected(7) && !grid->IsRowSelected(8));

        QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(stateOf(converter) == afterPaste);
        EXPECT_EQ(editStatus(dialog), "Redo: paste of 3 words at 4");
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(wordAt(converter, kWrite, 15), "00") << "Ctrl+Shift+Z redoes the clear";

        // A step of the other port brings its tab.
        selectTab(dialog, 1);
        typeIntoCell(gridOf(dialog, kRead), 2, "CAFEF00D", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        selectTab(dialog, 0);
        triggerCommand(dialog, ID_EDIT_UNDO);
        EXPECT_EQ(item<QTabBar>(dialog, IDC_TAB_MEM_PORT)->currentIndex(), 1);
        EXPECT_EQ(editStatus(dialog), "Undo: edit of 1 word at 2");
        recorder.answers["DISCARD_CHANGES"] = MdbYES;
        click(dialog.GetDlgItem(IDC_BUTTON_CANCEL));
    });
    EXPECT_TRUE(stateOf(converter) == start) << "Cancel restores whatever was undone or redone";
}

// The history keeps no more than the memory's size: steps that each change all of a 4 MiB
// memory go first in, first out, and the line below the grid says so when one goes.
TEST_F(MemEditDlgEditTest, TheOldestStepsGoWhenTheHistoryIsFullAndThatIsTold)
{
    CascadeConverter big(ram(131072, 256, 131072, 256));
    OrvaneCascade::CascadeRange(big, kWrite).fillSequence(0, 131071, word(1, 256), word(3, 256), false);
    CMemEditDlg dialog(&big, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        QAction* undo = dialog.findChild<QMenuBar*>()->actions()[1]->menu()->actions()[0];
        clickCell(grid, 0);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        int dropped = 0;
        // Each paste of every word writes every page anew.
        for (int step = 1; step <= 6; ++step) {
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            const std::string said = editStatus(dialog);
            if (said == "The oldest undo step was dropped to keep the history within its bound")
                ++dropped;
            else if (said.rfind("The ", 0) == 0 && said.find(" oldest undo steps were dropped") != std::string::npos)
                dropped += std::stoi(said.substr(4));
        }
        EXPECT_GT(dropped, 0) << "no dropped step was told";
        int undone = 0;
        while (undo->isEnabled() && undone < 10) {
            QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
            ++undone;
        }
        EXPECT_EQ(undone, 6 - dropped) << "each told drop is one step fewer";
    });
}

// A constant fill makes its pages one shared page: whole-memory fills in a row cost a page
// each, and every one stays to be undone.
TEST_F(MemEditDlgEditTest, ConstantFillsOfTheWholeMemoryEachStayToBeUndone)
{
    CascadeConverter big(ram(131072, 256, 131072, 256));
    CMemEditDlg dialog(&big, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        QAction* undo = dialog.findChild<QMenuBar*>()->actions()[1]->menu()->actions()[0];
        clickCell(grid, 0);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        for (int step = 1; step <= 10; ++step) {
            QGuiApplication::clipboard()->setText(QString::number(step, 16));
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(editStatus(dialog).find("dropped"), std::string::npos) << "after fill " << step;
        }
        for (int step = 10; step >= 1; --step) {
            EXPECT_EQ(wordAt(big, kWrite, 131071), hexText(word(static_cast<std::uint32_t>(step), 256)));
            ASSERT_TRUE(undo->isEnabled()) << "fill " << step << " cannot be undone";
            QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        }
        EXPECT_EQ(wordAt(big, kWrite, 131071), hexText(word(0, 256)));
        EXPECT_FALSE(undo->isEnabled());
    });
}

// Undo of a default change touches no word's place: the current word stays where it was and
// nothing is selected, so that the next command does not act on the whole port.
TEST_F(MemEditDlgEditTest, UndoOfADefaultChangeKeepsTheCurrentWordAndSelectsNothing)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "55");
        clickCell(grid, 5);
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(wordAt(converter, kWrite, 15), "00") << "the default came back";
        std::uint32_t address = 99;
        EXPECT_TRUE(grid->getCurrentAddress(address) && address == 5);
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        EXPECT_FALSE(grid->getSelectedAddresses(first, last)) << first << "-" << last;
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(wordAt(converter, kWrite, 5), "00");
        EXPECT_EQ(wordAt(converter, kWrite, 4), "14") << "Delete cleared more than the current word";
    });
}

// Go To moves to its word and ends the selection: the commands then act on the word shown.
TEST_F(MemEditDlgEditTest, GoToEndsTheSelection)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, 3);
        shiftClickCell(grid, 12);
        retype(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS), "E");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        EXPECT_EQ(editStatus(dialog), "Address E");
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(wordAt(converter, kWrite, 14), "00");
        EXPECT_EQ(wordAt(converter, kWrite, 3), "13") << "Delete cleared the old selection";
    });
}

// Ctrl+G takes the focus to Go To, its text selected; Ctrl+Tab and Ctrl+Page Down or Up show
// the other port's view, its grid taking the focus the hidden one had.
TEST_F(MemEditDlgEditTest, KeysGoToTheAddressEditAndSwitchThePortViews)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        clickCell(gridOf(dialog, kWrite), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        auto* goTo = item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS);
        EXPECT_EQ(QApplication::focusWidget(), goTo);
        EXPECT_EQ(goTo->selectedText(), goTo->text());
        click(gridOf(dialog, kWrite));
        auto* tabs = item<QTabBar>(dialog, IDC_TAB_MEM_PORT);
        const std::pair<Qt::Key, Port> switches[] = {{Qt::Key_Tab, kRead}, {Qt::Key_PageDown, kWrite}, {Qt::Key_PageUp, kRead}};
        for (const auto& [key, shown] : switches) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            EXPECT_EQ(tabs->currentIndex(), shown == kWrite ? 0 : 1) << key;
            EXPECT_TRUE(gridOf(dialog, shown)->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), gridOf(dialog, shown)) << key;
        }
        // F10 opens the first menu; Escape closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        EXPECT_EQ(menu->title(), "&File");
        QTest::keyClick(menu, Qt::Key_Escape);
    });
}

// The history's bound follows the shape in use: after Apply of a larger RAM it is that memory's
// size, so that as many of its steps stay as it holds, not the bound of the shape it opened with.
// A port too wide for decimal still has a current word and a selection: the status line and the
// inspector tell them, Clear acts, and the commands that need the words as text
// say why they cannot.
TEST_F(MemEditDlgEditTest, AWidePortShownInDecimalStillTellsItsWordsAndSaysWhatItCannotDo)
{
    CascadeConverter wide(ram(8, 16, 2, 64));
    for (std::uint32_t a = 0; a < 8; ++a)
        wide.getMemory(kWrite)[a] = word(0x1111 * (a + 1), 16);
    config.dataFormat = NumGeneral::DECIMAL;
    CMemEditDlg dialog(&wide, &config, nullptr);
    runModal(dialog, [&] {
        selectTab(dialog, 1);
        CGridHexEditor* grid = gridOf(dialog, kRead);
        ASSERT_EQ(cellText(grid, 2, 1), "Too large to display as decimal #");
        clickCell(grid, 1);
        EXPECT_EQ(editStatus(dialog), "Address 1");
        EXPECT_EQ(inspectorTexts(dialog)[0], "8888777766665555");
        for (const int id : {ID_EDIT_COPY, ID_EDIT_FILL, ID_EDIT_CLEAR, ID_EDIT_FIND})
            EXPECT_TRUE(menuCommand(dialog, id)->isEnabled()) << id;
        QGuiApplication::clipboard()->setText("1");
        for (const int id : {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_FILL, ID_EDIT_FIND})
            triggerCommand(dialog, id);
        ASSERT_EQ(recorder.identifiers(), std::vector<std::string>(4, "CANT_DISPLAY_AS_DEC"));
        EXPECT_EQ(recorder.queries[0].arguments, std::vector<MdbArgument>{std::string("A word of 64 bits")});
        EXPECT_NE(recorder.queries[0].details.find("Copy"), std::string::npos) << recorder.queries[0].details;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "1") << "nothing copied";
        EXPECT_EQ(wordAt(wide, kRead, 1), "8888777766665555") << "nothing pasted";
        triggerCommand(dialog, ID_EDIT_CLEAR);
        EXPECT_EQ(wordAt(wide, kRead, 1), "0000000000000000");
    });
}

TEST_F(MemEditDlgEditTest, TheHistorysBoundFollowsTheShapeApplied)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        QAction* undo = dialog.findChild<QMenuBar*>()->actions()[1]->menu()->actions()[0];
        typeIntoCell(gridOf(dialog, kWrite), 3, "5A", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        ASSERT_TRUE(undo->isEnabled());
        const std::pair<int, const char*> shape[] = {{IDC_EDIT_WRITE_DEPTH, "1048575"}, {IDC_EDIT_WRITE_WIDTH, "256"},
                                                     {IDC_EDIT_READ_DEPTH, "1048575"}, {IDC_EDIT_READ_WIDTH, "256"}};
        for (const auto& [id, text] : shape)
            item<CEdit>(dialog, id)->SetWindowText(text);
        dialog.OnBnClickedButtonApply();
        ASSERT_EQ(converter.getMemory(kWrite).getDataDepth(), 1048575u);
        EXPECT_FALSE(undo->isEnabled()) << "a step of the old shape is not undone into the new one";
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        const auto fillSequence = [&](std::uint32_t first, std::uint32_t last) {
            grid->selectAddresses(first, last);
            onNextModal<CDialog>([](CDialog& fill) {
                QWidget* kinds = fill.GetDlgItem(IDC_COMBO_FILL_KIND);
                kinds->setFocus();
                // The dialog keeps the last kind: the first, then the next, is a sequence.
                QTest::keyClick(kinds, Qt::Key_Home);
                QTest::keyClick(kinds, Qt::Key_Down);
                retype(fill.GetDlgItem(IDC_EDIT_FILL_VALUE), "1");
                retype(fill.GetDlgItem(IDC_EDIT_FILL_STEP), "1");
                QTest::keyClick(fill.GetDlgItem(IDC_EDIT_FILL_STEP), Qt::Key_Return);
            });
            triggerCommand(dialog, ID_EDIT_FILL);
        };
        clickCell(grid, 0);
        fillSequence(0, 1048574);
        // Each quarter's step keeps 8 MiB of the 32 MiB image: three of them pass the smallest
        // bound, 16 MiB, and stay within the memory's own.
        constexpr std::uint32_t kQuarter = 262144;
        for (std::uint32_t quarter = 0; quarter < 3; ++quarter)
            fillSequence(quarter * kQuarter, quarter * kQuarter + kQuarter - 1);
        int undone = 0;
        while (undo->isEnabled() && undone < 10) {
            undo->trigger();
            ++undone;
        }
        EXPECT_EQ(undone, 4);
    });
}

} // namespace
