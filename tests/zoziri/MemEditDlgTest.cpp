// The editor dialog driven as a user drives it: real clicks and keys on the offscreen
// platform, the message service answered by a recorder.

#include "MemEditDlgTestSupport.h"

#include "AddressText.h"

#include "CComboBox.h"
#include "CEdit.h"
#include "CGroupBox.h"
#include "CMenu.h"
#include "RadixDataEdit.h"
#include "Win32Functions.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include "SysPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using namespace memedit;
using ZoziriEditor::AddressText;

namespace {

// Both shapes hold the same 128 bits, 16 x 8 = 4 x 32, so a read word covers four write words:
// read word n is made of write words 4n to 4n + 3. A change to one constant has to keep the two
// products equal, and the literal words and rows expected below depend on these numbers.
constexpr std::uint32_t kWriteDepth = 16;
constexpr std::uint32_t kWriteWidth = 8;
constexpr std::uint32_t kReadDepth = 4;
constexpr std::uint32_t kReadWidth = 32;

class MemEditDlgTest : public testing::Test {
protected:
    // Runs before each test body, and so before the first dialog is constructed; Qt allows no
    // widget before the application object exists.
    void SetUp() override { application(); }

    // Write 16 x 8, read 4 x 32, words 0..15 written with 0x10 + address.
    static CascadeConverter smallRam()
    {
        // The arguments go write depth, write width, read depth, read width, the order used for
        // shapes throughout these tests.
        CascadeConverter converter(ram(kWriteDepth, kWriteWidth, kReadDepth, kReadWidth));
        // The words run from 10 to 1F in hexadecimal, distinct and none zero, so that a wrong
        // address, an erased word and an untouched one can be told apart. Address 3, for one,
        // holds 13.
        for (std::uint32_t a = 0; a < kWriteDepth; ++a)
            converter.getMemory(kWrite)[a] = word(0x10 + a, kWriteWidth);
        return converter;
    }

    // GoogleTest builds a new fixture object for each test, so the recorded queries and the
    // prepared answers start empty each time and do not carry over.
    QueryRecorder recorder;
};

// ---------------------------------------------------------------------------------------
// Cancel and OK

// The edits a user makes before ending: a word in each grid, the default word and the data
// radix.
void editEverything(CMemEditDlg& dialog)
{
    // Serves both typeIntoCell calls as the other control they need; the callers count on the
    // typed words being stored by the time this function returns.
    QWidget* goTo = dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS);
    typeIntoCell(gridOf(dialog, kWrite), 3, "A5", goTo);
    retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "7");
    // The read grid is hidden until its tab is selected. The dialog is left on this tab, which the
    // cell-editing cancel way further down relies on.
    selectTab(dialog, 1);
    // Read word 2 covers write words 8 to 11, so this edit does not touch write word 3 typed
    // above, and both can be checked side by side.
    typeIntoCell(gridOf(dialog, kRead), 2, "DEADBEEF", goTo);
    auto* dataRadix = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
    dataRadix->setFocus();
    // One step down from HEX, the entry at index 0, selects BIN at index 1. The radix of the data
    // cells is binary from here on.
    QTest::keyClick(dataRadix, Qt::Key_Down);
}

// One way of ending the dialog without OK, used as a test parameter. The action gets the dialog as
// its argument because it is run later, from inside the modal run, on a dialog that does not exist
// when the parameter tables are built.
struct CancelWay {
    const char* name;
    std::function<void(CMemEditDlg&)> cancel;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it a failure would show the struct as raw bytes.
void PrintTo(const CancelWay& way, std::ostream* os)
{
    *os << way.name;
}

// Adds the parameter to the common fixture. The base class still supplies the recorder, so these
// tests answer the discard question from a table and see no real box.
class CancelTest : public MemEditDlgTest, public testing::WithParamInterface<CancelWay> {};

// Makes one edit of each kind, proves that each one landed, then cancels and compares converter
// and record with what they were when the dialog was constructed.
TEST_P(CancelTest, RestoresContentConfigurationDefaultWordAndRadixesOfConstruction)
{
    // Has to be in place before the cancel: with unsaved edits the dialog asks, and any answer but
    // Yes would leave it open, so that the run would not end with IDCANCEL.
    recorder.answers["DISCARD_CHANGES"] = MdbYES;
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    // No edit below touches the family; the check after the run shows that restoring the record
    // does not write another value over it.
    config.family = 1;
    // Taken before the dialog is constructed, so that it also shows up a change made by the
    // constructor itself.
    const ConverterState before = stateOf(converter);
    CMemEditDlg dialog(&converter, &config, nullptr);
    // Changes after construction belong to the host: Cancel goes back to construction.
    const INT_PTR result = runModal(dialog, [&] {
        editEverything(dialog);
        // These four assertions keep the test from passing idly: restoring proves nothing unless
        // the edits really reached the converter and the record. A failing one returns from the
        // lambda only, so the cancel is skipped and the checks after the run still execute.
        ASSERT_EQ(wordAt(converter, kWrite, 3), "A5");
        ASSERT_EQ(wordAt(converter, kRead, 2), "DEADBEEF");
        // The 7 typed into the edit reads back as 07 because hexText pads an 8-bit word to two
        // digits.
        ASSERT_EQ(hexText(converter.getDefaultWord(kWrite)), "07");
        ASSERT_EQ(config.dataFormat, NumGeneral::BINARY);
        GetParam().cancel(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stateOf(converter) == before);
    EXPECT_EQ(config.family, 1);
    EXPECT_EQ(config.addressFormat, NumGeneral::HEXADECIMAL);
    EXPECT_EQ(config.dataFormat, NumGeneral::HEXADECIMAL);
    // Several edits of different kinds still lead to a single question.
    ASSERT_EQ(recorder.identifiers(), std::vector<std::string>{"DISCARD_CHANGES"});
    // The suggested answer is the harmless one: a hasty Return in the box must not throw the edits
    // away.
    EXPECT_EQ(recorder.queries[0].defaultAnswer, MdbNO);
}

// The three ways a user cancels.
const CancelWay kCancelWays[] = {
    {"CancelButton", [](CMemEditDlg& d) { click(d.GetDlgItem(IDC_BUTTON_CANCEL)); }},
    {"Escape", [](CMemEditDlg&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    {"CloseBox", [](CMemEditDlg& d) { d.close(); }},
};

// The message service's own box, not the recorder: the user's view of the question.
class DiscardQuestionTest : public MemEditDlgTest, public testing::WithParamInterface<CancelWay> {
protected:
    // The recorder is already constructed when this runs. Setting an empty handler takes it out of
    // the way, so that queries reach the message service's own box, and the handler returned is
    // kept for TearDown.
    void SetUp() override
    {
        MemEditDlgTest::SetUp();
        m_recording = MdbSetQueryHandler({});
    }
    // The fixture's members are destroyed after TearDown, so the recorder finds its own handler
    // installed again when its turn comes.
    void TearDown() override { MdbSetQueryHandler(m_recording); }

    // Cancels as the parameter does and answers the box that asks with answer; returns the
    // box's text, with "(No by default)" when its default button is No.
    static std::string cancelAnswering(CMemEditDlg& dialog, QMessageBox::StandardButton answer)
    {
        // Bound to this call: boxes count as expected only while the question is being asked, and
        // a box at another moment still fails the test.
        const ExpectedMessageBoxes expected;
        std::string asked;
        // Has to be scheduled before the cancel, which blocks in the box's own event loop until
        // somebody answers. The timer fires inside that loop, and that is the only chance to reach
        // the box from this thread.
        QTimer::singleShot(0, &dialog, [&] {
            QMessageBox* box = nullptr;
            // The timer may fire before the box has become the active modal widget, so the lookup
            // is repeated until it succeeds or the wait times out. On a timeout the failure is
            // recorded and the returned text stays empty.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr;
            }));
            if (!box)
                return;
            // Read before the click, since the click closes the box.
            asked = box->text().toStdString();
            // The default button is made part of the returned text, so that one string comparison
            // in the caller checks wording and default together.
            if (box->defaultButton() == static_cast<QAbstractButton*>(box->button(QMessageBox::No)))
                asked += " (No by default)";
            click(box->button(answer));
        });
        // Returns only after the box has been answered, so the text captured by the timer's lambda
        // is complete on the next line.
        GetParam().cancel(dialog);
        return asked;
    }

private:
    // The handler taken out by SetUp, held only to be put back by TearDown.
    MdbQueryHandler m_recording;
};

// Cancels twice in one run: No must change nothing and leave a working editor, and the Yes that
// follows must discard the edits made before and after the first question.
TEST_P(DiscardQuestionTest, NoKeepsTheEditorOpenWithEveryEditAndYesDiscardsThem)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    const ConverterState before = stateOf(converter);
    CMemEditDlg dialog(&converter, &config, nullptr);
    const INT_PTR result = runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        typeIntoCell(grid, 3, "A5", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        // Puts the focus back into the grid on the edited cell. The Escape way sends its key to
        // whatever widget has the focus, so this decides that the grid is the one to receive it.
        clickCell(grid, 3);
        // The state that a No has to leave untouched, as opposed to the one from before the
        // dialog, which the Yes has to bring back.
        const ConverterState edited = stateOf(converter);
        EXPECT_EQ(cancelAnswering(dialog, QMessageBox::No), "Discard the changes to the RAM content? (No by default)");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isAncestorOf(dialog.focusWidget())) << "the editor keeps a control to give the focus";
        // The offscreen platform gives no window the activation back by itself.
        dialog.activateWindow();
        // QApplication::focusWidget() is null while no window is active, so the typing below would
        // have no target without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_TRUE(stateOf(converter) == edited);
        // Grid rows are one ahead of addresses, because row 0 is the heading: address 3 is in row
        // 4. Column 0 holds addresses and column 1 data.
        EXPECT_EQ(cellText(grid, 4, 1), "A5");
        // Still at work: the next edit lands as any other.
        typeIntoCell(grid, 4, "5A", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        EXPECT_EQ(wordAt(converter, kWrite, 4), "5A");
        EXPECT_EQ(cancelAnswering(dialog, QMessageBox::Yes), "Discard the changes to the RAM content? (No by default)");
    });
    EXPECT_EQ(result, IDCANCEL);
    // Covers both edits, A5 at address 3 and 5A at address 4, though the second was made after the
    // question had been answered once with No.
    EXPECT_TRUE(stateOf(converter) == before);
}

// Nothing changed, or every change undone: each way closes at once (the watchdog fails the
// test on any box).
TEST_P(DiscardQuestionTest, WithoutChangesTheEditorClosesAtOnce)
{
    // Converter, record and dialog are built anew in each pass, so the undone edit of the second
    // pass cannot benefit from the state of the first.
    for (const bool undone : {false, true}) {
        SCOPED_TRACE(undone ? "a change undone" : "nothing changed");
        CascadeConverter converter = smallRam();
        CMemEditDlg::ConfigStruct config;
        CMemEditDlg dialog(&converter, &config, nullptr);
        bool openedAgain = false;
        const INT_PTR result = runModal(dialog, [&] {
            CGridHexEditor* grid = gridOf(dialog, kWrite);
            if (undone) {
                typeIntoCell(grid, 3, "A5", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
                clickCell(grid, 3);
                // The undo is sent to the grid, not to a cell editor, so it takes back the stored
                // word. The word returns to 13, that is 10 plus address 3 in hexadecimal.
                QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
                ASSERT_EQ(wordAt(converter, kWrite, 3), "13");
            }
            // Moving to another cell is deliberately part of both passes: a changed current cell
            // is no change of content and must not bring up the question.
            clickCell(grid, 5);
            GetParam().cancel(dialog);
            // Noted inside the run, directly after the cancel. Once runModal has returned,
            // visibility would no longer tell whether the cancel itself had closed the dialog.
            openedAgain = dialog.isVisible();
        });
        EXPECT_FALSE(openedAgain);
        EXPECT_EQ(result, IDCANCEL);
    }
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(EveryWayToCancel, DiscardQuestionTest, testing::ValuesIn(kCancelWays),
                         [](const testing::TestParamInfo<CancelWay>& way) { return way.param.name; });

// This suite has its own list because two of its ways need a pending edit, set up just before the
// cancel. The first three do the same as the shared ones, except that Escape is sent to the go-to
// edit: editEverything ends in the radix list, so the focus is moved first.
INSTANTIATE_TEST_SUITE_P(
    EveryWayToCancel, CancelTest,
    testing::Values(CancelWay{"CancelButton", [](CMemEditDlg& d) { click(d.GetDlgItem(IDC_BUTTON_CANCEL)); }},
                    CancelWay{"Escape",
                              [](CMemEditDlg& d) {
                                  QWidget* goTo = d.GetDlgItem(IDC_EDIT_GOTO_ADDRESS);
                                  click(goTo);
                                  QTest::keyClick(goTo, Qt::Key_Escape);
                              }},
                    CancelWay{"CloseBox", [](CMemEditDlg& d) { d.close(); }},
                    // The edit losing the focus as the window hides must not apply what it holds.
                    CancelWay{"EscapeWithPendingConfiguration",
                              [](CMemEditDlg& d) {
                                  auto* depth = item<CEdit>(d, IDC_EDIT_WRITE_DEPTH);
                                  click(depth);
                                  // The configuration edits are read-only for the keyboard, so the
                                  // pending values are set from code. 32 x 4 is 128 bits, the same
                                  // as 16 x 8: the shape fits the read port, and applying it by
                                  // mistake would change the converter instead of being turned
                                  // down.
                                  depth->SetWindowText("32");
                                  item<CEdit>(d, IDC_EDIT_WRITE_WIDTH)->SetWindowText("4");
                                  // The point of this case is an edit that loses the focus while
                                  // the window hides, so it must really hold the focus when Escape
                                  // arrives.
                                  ASSERT_EQ(QApplication::focusWidget(), depth);
                                  QTest::keyClick(depth, Qt::Key_Escape);
                              }},
                    // The edit still open in a cell is dropped, not stored over the restored content.
                    CancelWay{"CloseBoxWhileEditingACell",
                              [](CMemEditDlg& d) {
                                  // The read grid is the visible one, since editEverything ended
                                  // on the second tab.
                                  CGridHexEditor* grid = gridOf(d, kRead);
                                  clickCell(grid, 1);
                                  QTest::keyClick(grid, Qt::Key_F2);
                                  // F2 opens an editor inside the cell and gives it the focus, so
                                  // the focus widget is now that editor and no longer the grid.
                                  QWidget* editor = QApplication::focusWidget();
                                  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                                  // The data radix is binary at this point, so 1 is a valid digit.
                                  // If closing stored it, read word 1, which is write words 4 to
                                  // 7, would differ from the state at construction.
                                  QTest::keyClicks(editor, "1");
                                  d.close();
                              }}),
    [](const testing::TestParamInfo<CancelWay>& way) { return way.param.name; });

// The question before Cancel takes the focus out of the configuration edit: answered No, it
// leaves the editor open with its changes and the edit's pending values unapplied.
TEST_F(MemEditDlgTest, TheDiscardQuestionTakingTheFocusAppliesNoPendingConfiguration)
{
    // A recorded query alone would not move the focus. Showing a box makes the depth edit lose it,
    // the event that could apply the pending values. No answer is prepared for the question, and
    // the expectations below are those of a No.
    recorder.showBox = true;
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        typeIntoCell(gridOf(dialog, kWrite), 3, "A5", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        auto* depth = item<CEdit>(dialog, IDC_EDIT_WRITE_DEPTH);
        click(depth);
        // 32 x 4 keeps the 128 bits of the RAM, so nothing but the dialog's own restraint stands
        // between these values and the converter.
        depth->SetWindowText("32");
        item<CEdit>(dialog, IDC_EDIT_WRITE_WIDTH)->SetWindowText("4");
        QTest::keyClick(depth, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        // An applied configuration would give the write grid 32 rows instead of 16.
        EXPECT_EQ(gridOf(dialog, kWrite)->GetRowCount(), kWriteDepth);
    });
    EXPECT_EQ(recorder.identifiers(), std::vector<std::string>{"DISCARD_CHANGES"});
    EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), kWriteDepth);
    EXPECT_EQ(wordAt(converter, kWrite, 3), "A5");
}

// The counterpart of the cancel tests: the same edits, ended with the save button, have to survive
// in the converter and in the host's record.
TEST_F(MemEditDlgTest, OkKeepsEveryChange)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    ConverterState edited;
    const INT_PTR result = runModal(dialog, [&] {
        editEverything(dialog);
        // Taken after the edits and before the click, so that the comparison also catches a change
        // made by saving itself.
        edited = stateOf(converter);
        click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stateOf(converter) == edited);
    EXPECT_EQ(wordAt(converter, kWrite, 3), "A5");
    EXPECT_EQ(config.dataFormat, NumGeneral::BINARY);
}

// A host may run one editor object twice: the second run starts as the first did, from
// what the first run's OK left.
TEST_F(MemEditDlgTest, ASecondRunStartsAsTheFirstDid)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // The start conditions, checked at the beginning of both runs: first tab in front, write grid
    // visible, one menu bar, lists of three entries. Filling the lists or adding the menu again
    // without clearing would give six entries or two bars the second time.
    const auto shown = [&] {
        auto* tabs = item<QTabBar>(dialog, IDC_TAB_MEM_PORT);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(gridOf(dialog, kWrite)->isVisible());
        EXPECT_FALSE(gridOf(dialog, kRead)->isVisible());
        EXPECT_EQ(dialog.findChildren<QMenuBar*>().size(), 1);
        for (const int id : {IDC_COMBO_ADDRESS_NMODE, IDC_COMBO_DATA_NMODE})
            EXPECT_EQ(item<CComboBox>(dialog, id)->GetCount(), 3) << id;
        EXPECT_EQ(item<CComboBox>(dialog, IDC_COMBO_FAMILY)->GetCount(), 3);
    };
    EXPECT_EQ(runModal(dialog, [&] {
                  shown();
                  selectTab(dialog, 1);
                  // Read word 0 spreads over write words 0 to 3 with its lowest byte first:
                  // CAFEF00D becomes 0D, F0, FE, CA. The second run looks for the 0D at write
                  // address 0.
                  typeIntoCell(gridOf(dialog, kRead), 0, "CAFEF00D", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
                  click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
              }),
              IDOK);
    // The baseline for cancelling the second run. It contains the word saved by the first run, so
    // a cancel that went back to construction would fail the comparison.
    const ConverterState afterFirst = stateOf(converter);
    EXPECT_EQ(runModal(dialog, [&] {
                  shown();
                  EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "0D");
                  auto* data = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
                  data->setFocus();
                  QTest::keyClick(data, Qt::Key_End);
                  EXPECT_EQ(config.dataFormat, NumGeneral::DECIMAL);
                  // The same word 0D in the decimal radix just chosen.
                  EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "13");
                  retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "9");
                  // Prepared only now because the first run ends with the save button and needs no
                  // answer.
                  recorder.answers["DISCARD_CHANGES"] = MdbYES;
                  click(dialog.GetDlgItem(IDC_BUTTON_CANCEL));
              }),
              IDCANCEL);
    // Cancel gives back what the second run started from: the changes of this run alone count.
    EXPECT_TRUE(stateOf(converter) == afterFirst);
    // The first run left the radix alone, so hexadecimal is what the second one started from; its
    // change to decimal is taken back along with the default word.
    EXPECT_EQ(config.dataFormat, NumGeneral::HEXADECIMAL);
    EXPECT_EQ(recorder.identifiers(), std::vector<std::string>{"DISCARD_CHANGES"});
}

TEST_F(MemEditDlgTest, ReturnOutsideAPushButtonDoesNotEndTheDialog)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const INT_PTR result = runModal(dialog, [&] {
        // An edit with live input, a list and a configuration edit, three kinds of control that
        // could each pass Return on. A dialog would normally take such a key as a press of its
        // default button.
        for (const int id : {IDC_EDIT_DEFAULT_DATA_WRITE, IDC_COMBO_DATA_NMODE, IDC_EDIT_WRITE_DEPTH}) {
            QWidget* control = dialog.GetDlgItem(id);
            click(control);
            QTest::keyClick(control, Qt::Key_Return);
            // Qt reports the keypad's Enter as a key different from Return, so both are sent.
            QTest::keyClick(control, Qt::Key_Enter);
            EXPECT_TRUE(dialog.isVisible()) << id;
        }
    });
    // The value runModal gives for a dialog that was still open when the script ended, unlike IDOK
    // and IDCANCEL.
    EXPECT_EQ(result, kLeftOpen);
    EXPECT_TRUE(recorder.queries.empty());
}

// Tab runs through the controls in layout order, top to bottom and left to right (not in the
// template's order), and Shift+Tab runs the same chain backwards.
TEST_F(MemEditDlgTest, TabReachesEveryControlAndTheKeyboardAloneEditsACell)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        // Records the control that has the focus, then the one after each of twelve key presses,
        // thirteen entries in all. There are twelve stops, so the last entry must be the first one
        // again, which proves that the chain is closed.
        const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            const auto focusedId = [&] {
                QWidget* focus = QApplication::focusWidget();
                // The grid is recognised by its pointer and given its identifier here, while the
                // other controls are asked for theirs through their window object.
                return focus == grid ? IDC_GRID_WRITE_PORT : CWnd::FromHandle(focus)->GetDlgCtrlID();
            };
            std::vector<int> order{focusedId()};
            for (int i = 0; i < 12; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                order.push_back(focusedId());
            }
            return order;
        };
        // Starts and ends with the go-to edit, which therefore has to have the focus when the
        // dialog opens. Controls that are hidden or not reached by Tab, such as the configuration
        // edits, do not appear.
        const std::vector<int> layout{IDC_EDIT_GOTO_ADDRESS,  IDC_BUTTON_GO,     IDC_COMBO_ADDRESS_NMODE,
                                      IDC_COMBO_DATA_NMODE,   IDC_GRID_WRITE_PORT, IDC_EDIT_DEFAULT_DATA_WRITE,
                                      IDC_BUTTON_RESET,       IDC_BUTTON_IMPORT, IDC_BUTTON_HELP,
                                      IDC_BUTTON_SAVE,        IDC_BUTTON_CANCEL, IDC_TAB_MEM_PORT,
                                      IDC_EDIT_GOTO_ADDRESS};
        EXPECT_EQ(walk(Qt::Key_Tab, Qt::NoModifier), layout);
        // The forward walk ended where it began, so the backward one starts from the same control
        // and must give the same list reversed.
        EXPECT_EQ(walk(Qt::Key_Backtab, Qt::ShiftModifier), std::vector<int>(layout.rbegin(), layout.rend()));

        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        ROWCOL row = 0;
        ROWCOL col = 0;
        // The row reached by the two Down keys is read back and not assumed; the stored word is
        // then looked up at row - 1, the address of that row.
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        EXPECT_EQ(col, 1u);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "EE");
        // Return ends the edit in the cell and must go no further: the dialog is still expected to
        // be visible afterwards.
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(wordAt(converter, kWrite, row - 1), "EE");
        EXPECT_TRUE(dialog.isVisible());
    });
}

// ---------------------------------------------------------------------------------------
// Port views

TEST_F(MemEditDlgTest, EachTabShowsItsPortsGridAndLeavesTheHiddenOneWithoutCurrentCell)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* write = gridOf(dialog, kWrite);
        CGridHexEditor* read = gridOf(dialog, kRead);
        auto* tabs = item<QTabBar>(dialog, IDC_TAB_MEM_PORT);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Write Port View");
        EXPECT_EQ(tabs->tabText(1), "Read Port View");
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(write->isVisible());
        EXPECT_FALSE(read->isVisible());
        // The narrower port's view has the default data edit; the wider one has none.
        EXPECT_TRUE(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE)->isVisible());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_STATIC_DEFAULT_DATA_WRITE)->isVisible());

        // A cell is made current first, since otherwise the check after the tab change would hold
        // even if the grid were never cleared. The read grid gets the same treatment below.
        clickCell(write, 5);
        ASSERT_TRUE(hasCurrentCell(write));
        selectTab(dialog, 1);
        EXPECT_TRUE(read->isVisible());
        EXPECT_FALSE(write->isVisible());
        EXPECT_FALSE(hasCurrentCell(write));
        // The read port is 32 bits wide against 8, so its view has no default edit. Both edits and
        // both labels are checked, because the write port's pair has to vanish together with its
        // grid.
        for (const int id : {IDC_EDIT_DEFAULT_DATA_WRITE, IDC_STATIC_DEFAULT_DATA_WRITE, IDC_EDIT_DEFAULT_DATA_READ,
                             IDC_STATIC_DEFAULT_DATA_READ})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isVisible()) << id;

        clickCell(read, 1);
        ASSERT_TRUE(hasCurrentCell(read));
        selectTab(dialog, 0);
        EXPECT_TRUE(write->isVisible());
        EXPECT_FALSE(read->isVisible());
        EXPECT_FALSE(hasCurrentCell(read));
        // The read port shows the same bits four bytes to a word, the first byte lowest.
        EXPECT_EQ(cellText(read, 1, 1), "13121110");
        EXPECT_EQ(cellText(read, 1, 0), "0");
    });
}

TEST_F(MemEditDlgTest, EqualWidthsGiveBothViewsADefaultDataEdit)
{
    // Neither port is the wider one here, so each view has a default edit. Each port has a control
    // of its own, and only the one belonging to the current tab is visible.
    CascadeConverter converter(ram(8, 16, 8, 16));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        EXPECT_TRUE(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE)->isVisible());
        selectTab(dialog, 1);
        EXPECT_TRUE(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_READ)->isVisible());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_STATIC_DEFAULT_DATA_READ)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE)->isVisible());
    });
}

// ---------------------------------------------------------------------------------------
// Cell edits

struct CellEdit {
    // Becomes the last part of the test's name and is also what PrintTo writes in a failure.
    const char* name;
    // Both ports' depth and width. Only the write port is edited, but its width sets the digit
    // limit and the largest value.
    UserLayerConfig shape;
    NumGeneral::NumFormat dataFormat;
    // Sent key by key, so a refused key leaves the others in place: G1 ends up as 1.
    const char* typed;
    const char* message;  // the catalogue identifier raised, or "" for none
    const char* stored;   // the word at address 1 afterwards, in hexadecimal
    // Zero unless a case says otherwise. A refused key beeps while typing and a refused word
    // raises a message on leaving the cell; no case in the table expects both.
    int beeps = 0;        // keys that could not make a word's text
};

void PrintTo(const CellEdit& edit, std::ostream* os)
{
    *os << edit.name;
}

class CellEditTest : public MemEditDlgTest, public testing::WithParamInterface<CellEdit> {};

// Runs one row of the table: type into the cell at write address 1, leave it, then compare the
// messages, the beeps and the stored word.
TEST_P(CellEditTest, LeavingTheCellStoresTheWordOrRaisesOneMessageAndKeepsIt)
{
    const CellEdit& edit = GetParam();
    CascadeConverter converter(edit.shape);
    const unsigned width = converter.getMemory(kWrite).getDataWidth();
    // A start value of 3 separates the outcomes: a refused text leaves 03, while an empty one
    // stores 00. With a zero here the two would look the same.
    converter.getMemory(kWrite)[1] = word(3, width);
    CMemEditDlg::ConfigStruct config;
    // Set before construction, so that the dialog opens in this radix and no radix command is
    // needed.
    config.dataFormat = edit.dataFormat;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // A real message box takes the focus from the cell editor: that must not store twice.
    recorder.showBox = true;
    int beeps = 0;
    runModal(dialog, [&] {
        // The beep count is not tied to a dialog, so beeps from opening this one or from earlier
        // tests have to be cleared right before the typing.
        mfc::resetBeepCount();
        typeIntoCell(gridOf(dialog, kWrite), 1, edit.typed, dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        beeps = mfc::beepCount();
    });
    // Turns the empty message of a case into an empty list, so that one comparison covers both no
    // message and exactly one.
    const std::vector<std::string> expected =
        *edit.message ? std::vector<std::string>{edit.message} : std::vector<std::string>{};
    EXPECT_EQ(recorder.identifiers(), expected);
    EXPECT_EQ(beeps, edit.beeps);
    EXPECT_EQ(wordAt(converter, kWrite, 1), edit.stored);
    // The neighbour at address 0 must still be zero, which catches a word stored one row off.
    EXPECT_EQ(wordAt(converter, kWrite, 0), hexText(word(0, width)));
}

// Two limits are at work. A key is refused when the text could no longer be a word's: 1FF stops at
// 1F, since FF has two digits, and 2550 stops at 255, which is FF. A text short enough but too
// great is judged on leaving the cell: 256 has three digits like 255, so it goes in, then raises
// TOO_LARGE and 03 stays. A prefix does not count as digits, so 0X100 keeps 10 and beeps once.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellEditTest,
    testing::Values(CellEdit{"HexWord", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "a5", "", "A5"},
                    CellEdit{"EmptyStoresZero", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "", "", "00"},
                    CellEdit{"BinaryWord", ram(16, 8, 4, 32), NumGeneral::BINARY, "101", "", "05"},
                    CellEdit{"LettersOfAnotherRadixDoNotGoIn", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "G1", "",
                             "01", 1},
                    CellEdit{"DigitsOfAnotherRadixDoNotGoIn", ram(16, 8, 4, 32), NumGeneral::BINARY, "12", "", "01", 1},
                    CellEdit{"ADigitPastTheLargestValuesLengthDoesNotGoIn", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL,
                             "1FF", "", "1F", 1},
                    CellEdit{"ADecimalDigitPastTheLargestValuesLength", ram(16, 8, 4, 32), NumGeneral::DECIMAL, "2550",
                             "", "FF", 1},
                    CellEdit{"DecimalAboveTheLargestIsTold", ram(16, 8, 4, 32), NumGeneral::DECIMAL, "256", "TOO_LARGE",
                             "03"},
                    CellEdit{"HexPrefix", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "0x7F", "", "7F"},
                    CellEdit{"HexPrefixWithTooManyDigits", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "0X100", "",
                             "10", 1},
                    CellEdit{"APrefixAloneIsNoNumber", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "0x",
                             "BAD_NUMBER_STRING", "03"},
                    CellEdit{"BinaryPrefix", ram(16, 8, 4, 32), NumGeneral::BINARY, "0b101", "", "05"},
                    CellEdit{"NoPrefixInDecimal", ram(16, 8, 4, 32), NumGeneral::DECIMAL, "0x1", "", "01", 1},
                    // Five bits take two hexadecimal digits, which can say more than five bits.
                    CellEdit{"WiderThanThePort", ram(16, 5, 16, 5), NumGeneral::HEXADECIMAL, "3F", "TOO_LARGE", "03"},
                    CellEdit{"DecimalAbove32Bits", ram(4, 32, 4, 32), NumGeneral::DECIMAL, "9999999999",
                             "TOO_LARGE_FOR_DEC", "00000003"},
                    CellEdit{"DecimalAt32Bits", ram(4, 32, 4, 32), NumGeneral::DECIMAL, "4294967295", "",
                             "FFFFFFFF"}),
    [](const testing::TestParamInfo<CellEdit>& edit) { return edit.param.name; });

// A prefix without digits passes the key filter, which makes it a way to reach this message by
// typing alone. The arguments are the kind of value and the radix written out, not the short name
// shown in the radix list.
TEST_F(MemEditDlgTest, TheBadNumberMessageNamesTheValueAndTheRadix)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        typeIntoCell(gridOf(dialog, kWrite), 0, "0x", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
    });
    ASSERT_EQ(recorder.queries.size(), 1u);
    EXPECT_EQ(recorder.queries[0].arguments,
              (std::vector<MdbArgument>{std::string("data value"), std::string("hexadecimal")}));
}

TEST_F(MemEditDlgTest, DecimalWordsWiderThan32BitsShowThePlaceholderAndCannotBeEdited)
{
    // 33 bits is the smallest width past the limit, and 32 x 33 = 16 x 66 keeps the two ports
    // equal in size.
    CascadeConverter converter(ram(32, 33, 16, 66));
    CMemEditDlg::ConfigStruct config;
    config.dataFormat = NumGeneral::DECIMAL;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        // The first and the last row of the grid, addresses 0 and 31.
        for (const ROWCOL row : {ROWCOL(1), ROWCOL(32)})
            EXPECT_EQ(cellText(grid, row, 1), "Too large to display as decimal #");
        clickCell(grid, 2);
        EXPECT_TRUE(hasCurrentCell(grid)) << "the word is current, for the inspector and the commands";
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClicks(grid, "12");
        // Neither F2 nor plain typing may open an editor, since the placeholder would otherwise
        // become text to be read back as a number.
        EXPECT_EQ(grid->GetEditingControl(), nullptr);
        EXPECT_EQ(cellText(grid, 3, 1), "Too large to display as decimal #");
        auto* edit = item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE);
        // The write port is the narrower one and would have its default edit in this view; a word
        // that cannot be shown as decimal hides it.
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(edit->GetWindowText(), "Too large to display as decimal #");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// ---------------------------------------------------------------------------------------
// Default data value and reset

TEST_F(MemEditDlgTest, TheDefaultDataEditAppliesEachAcceptableKeystroke)
{
    // Nothing is written to this RAM, so its cells show the default word and reveal each change of
    // it at once.
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* edit = item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE);
        EXPECT_EQ(edit->GetWindowText(), "0");
        // Two hexadecimal digits are enough for the largest 8-bit word, FF.
        EXPECT_EQ(edit->GetLimitText(), 2);
        retype(edit, "3");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "03");
        // The second key turns 3 into 3C. Both words, 03 and then 3C, reach the converter without
        // the edit being left.
        QTest::keyClicks(edit, "c");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "3C");
        // The read port is four times as wide, so its default is the write port's word repeated
        // four times.
        EXPECT_EQ(hexText(converter.getDefaultWord(kRead)), "3C3C3C3C");
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "3C");
        // A text that is no number keeps the last accepted word.
        edit->SetWindowText("1x");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "3C");
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "3C");
        // An empty text is zero at once.
        edit->SetWindowText("3C");
        edit->setFocus();
        // An empty selection behind the second character, so that each Backspace removes one
        // digit: 3C, then 3, then nothing.
        edit->SetSel(2, 2);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "03");
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->GetWindowText(), "");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "00");
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "00");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// An undo gives back the text selected; what the edit shows is what is stored, and kept.
TEST_F(MemEditDlgTest, UndoInTheDefaultDataEditStoresTheTextItGivesBack)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* edit = item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE);
        retype(edit, "3C");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Typing over the selected text replaces it, which stores 05 on the way. The undo then has
        // to store 3C again and not merely show it.
        QTest::keyClicks(edit, "5");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "05");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->GetWindowText(), "3C");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "3C");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Cutting empties the edit, which counts as zero; the undo that follows has to bring back
        // the word as well as the text.
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(edit->GetWindowText(), "");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "00");
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit->GetWindowText(), "3C");
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "3C");
        click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
    });
    EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "3C");
    EXPECT_EQ(hexText(converter.getDefaultWord(kRead)), "3C3C3C3C");
}

// Text set from code is not limited: a word too wide for the port, or one that the wider
// port cannot take as a repeated unit, leaves the default as it was.
TEST_F(MemEditDlgTest, ADefaultTheConverterRefusesKeepsTheStoredOne)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "3C");
        // 1FF is 511, more than the 255 that eight bits can hold.
        item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->SetWindowText("1FF");
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "3C");
        // The read port's edit is hidden for this shape but can still be set from code. 12345678
        // is not one byte repeated four times, so no 8-bit write default corresponds to it.
        item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_READ)->SetWindowText("12345678");
        EXPECT_EQ(hexText(converter.getDefaultWord(kRead)), "3C3C3C3C");
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "3C");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// Applying the default value rewrites both ports' edits; a refused one gets the focus back.
TEST_F(MemEditDlgTest, EnterInTheDefaultDataAppliesItOrFocusesTheEdit)
{
    CascadeConverter converter(ram(8, 16, 8, 16));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* write = item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE);
        // The leading zeros make the rewriting visible: an accepted value is shown again in its
        // short form, A7.
        write->SetWindowText("00A7");
        // Moves the focus elsewhere first, so that the checks below can tell an accepted value,
        // which leaves the focus alone, from a refused one, which draws it to the edit.
        click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        MemEditDlgProbe::enterDefaultData(dialog);
        EXPECT_EQ(write->GetWindowText(), "A7");
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_READ)->GetWindowText(), "A7");
        EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        write->SetWindowText("1x");
        MemEditDlgProbe::enterDefaultData(dialog);
        EXPECT_EQ(QApplication::focusWidget(), write);
        // Still the value accepted before; the refused text has not reached the converter.
        EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), "00A7");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// One typing sequence for the default edit and what must be seen and stored after it. Text, cell
// and word are separate fields because they are formatted differently.
struct DefaultTyping {
    const char* name;
    UserLayerConfig shape;
    NumGeneral::NumFormat dataFormat;
    const char* typed;
    const char* shown;   // in the edit and in an unwritten cell
    const char* stored;  // the write port's default word, in hexadecimal
    // The text of the cell at address 0, padded to the word's full width: where the edit shows
    // 101, the cell shows 00000101.
    const char* cell;
    // One for each refused key, so also the number of typed characters missing from the shown
    // text.
    int beeps;
};

void PrintTo(const DefaultTyping& t, std::ostream* os)
{
    *os << t.name;
}

class DefaultTypingTest : public MemEditDlgTest, public testing::WithParamInterface<DefaultTyping> {};

// The user sees only what is stored: a refused keystroke beeps and leaves text and word as
// they were.
TEST_P(DefaultTypingTest, TheEditShowsTheStoredDefault)
{
    const DefaultTyping& t = GetParam();
    CascadeConverter converter(t.shape);
    CMemEditDlg::ConfigStruct config;
    config.dataFormat = t.dataFormat;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        QWidget* edit = dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE);
        // Clears the initial 0 before the beep count is reset, so that only the keys of the case
        // are counted.
        retype(edit, "");
        mfc::resetBeepCount();
        QTest::keyClicks(edit, t.typed);
        // Leaving the edit is part of the case: it must not alter the text or beep again.
        click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetWindowText().toStdString(), t.shown);
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), t.cell);
        EXPECT_EQ(mfc::beepCount(), t.beeps);
        click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
    });
    EXPECT_EQ(hexText(converter.getDefaultWord(kWrite)), t.stored);
    EXPECT_TRUE(recorder.queries.empty());
}

// Unlike a cell, this edit judges the value at each key, because each accepted key is stored at
// once. With 999 the third 9 would exceed 255 and is refused, leaving 99, which is 63 in
// hexadecimal. 3F exceeds the 31 of five bits, so 3 remains. In 1021 only the 2 is dropped,
// leaving 101, which is 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultTypingTest,
    testing::Values(DefaultTyping{"DecimalAbove255", ram(16, 8, 4, 32), NumGeneral::DECIMAL, "999", "99", "63", "99", 1},
                    DefaultTyping{"HexAboveFiveBits", ram(16, 5, 16, 5), NumGeneral::HEXADECIMAL, "3F", "3", "03", "03",
                                  1},
                    DefaultTyping{"NoHexDigits", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "xy", "", "00", "00", 2},
                    // In the grid's case, as typed.
                    DefaultTyping{"LowerCaseHex", ram(16, 8, 4, 32), NumGeneral::HEXADECIMAL, "a5", "A5", "A5", "A5", 0},
                    DefaultTyping{"BinaryWithATwo", ram(16, 8, 4, 32), NumGeneral::BINARY, "1021", "101", "05",
                                  "00000101", 1}),
    [](const testing::TestParamInfo<DefaultTyping>& p) { return p.param.name; });

TEST_F(MemEditDlgTest, OnlyTheShownDefaultDataEditCarriesRadixAndMaximum)
{
    // What one edit must carry at one moment. A radix of 0 with an empty maximum stands for an
    // edit that is not in use, and check ties visibility to it.
    struct Expect {
        Port port;
        unsigned short radix;
        std::string maximum;
    };
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // Compares both ports' edits at one step; the label tells in a failure which step it was.
    const auto check = [&](const char* when, std::initializer_list<Expect> expected) {
        for (const Expect& e : expected) {
            const ZoziriEditor::RadixDataEdit* edit = MemEditDlgProbe::getDefaultDataEdit(dialog, e.port);
            EXPECT_EQ(edit->getRadix(), e.radix) << when << " port " << e.port;
            EXPECT_EQ(edit->getMaxValueText(), e.maximum) << when << " port " << e.port;
            EXPECT_EQ(edit->isVisible(), e.radix != 0) << when << " port " << e.port;
        }
    };
    runModal(dialog, [&] {
        check("opened", {{kWrite, 16, "FF"}, {kRead, 0, ""}});
        auto* data = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Down);
        check("binary", {{kWrite, 2, "11111111"}, {kRead, 0, ""}});
        QTest::keyClick(data, Qt::Key_Down);
        check("decimal", {{kWrite, 10, "255"}, {kRead, 0, ""}});
        selectTab(dialog, 1);
        // The read port is the wider one, so its view uses neither edit, and the write port's edit
        // has to give up its radix and maximum while hidden.
        check("read view", {{kWrite, 0, ""}, {kRead, 0, ""}});
        selectTab(dialog, 0);
        // Coming back restores the radix chosen last, decimal, and not the one the dialog opened
        // with.
        check("write view", {{kWrite, 10, "255"}, {kRead, 0, ""}});
    });
}

// Leaving either port's edit puts the caret at the end, so that a long value's last digits show.
TEST_F(MemEditDlgTest, LeavingTheDefaultDataEditPutsTheCaretAtTheEnd)
{
    // Equal 64-bit ports give both views a default edit, with room for sixteen hexadecimal digits.
    CascadeConverter converter(ram(4, 64, 4, 64));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        for (const auto& [tab, id] : {std::pair{0, IDC_EDIT_DEFAULT_DATA_WRITE}, std::pair{1, IDC_EDIT_DEFAULT_DATA_READ}}) {
            selectTab(dialog, tab);
            auto* edit = item<CEdit>(dialog, id);
            retype(edit, "123456789ABCDEF");
            // Typing leaves the caret at the end anyway, so it is moved to the front first;
            // otherwise the check after leaving would prove nothing.
            QTest::keyClick(edit, Qt::Key_Home);
            ASSERT_EQ(edit->cursorPosition(), 0);
            click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
            // Behind the last of the fifteen characters typed.
            EXPECT_EQ(edit->cursorPosition(), 15) << "tab " << tab;
            EXPECT_FALSE(edit->hasSelectedText()) << "tab " << tab;
        }
    });
}

TEST_F(MemEditDlgTest, ResetErasesAllContentAndZeroesTheDefaultWithoutAsking)
{
    CascadeConverter converter = smallRam();
    // Set before the dialog is constructed, so the edit opens with 5A and the later 0 can only
    // come from the reset.
    converter.setDefaultWord(word(0x5A, kWriteWidth), kWrite);
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetWindowText(), "5A");
        click(dialog.GetDlgItem(IDC_BUTTON_RESET));
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetWindowText(), "0");
        // Row 4 is address 3, which held 13 before. The grid has to be redrawn from the erased
        // content and not merely the converter changed.
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 4, 1), "00");
    });
    for (std::uint32_t a = 0; a < kWriteDepth; ++a)
        EXPECT_EQ(wordAt(converter, kWrite, a), "00") << a;
    // The read port's default follows the write port's to zero.
    EXPECT_EQ(hexText(converter.getDefaultWord(kRead)), "00000000");
    EXPECT_TRUE(recorder.queries.empty());
}

// ---------------------------------------------------------------------------------------
// Radixes

TEST_F(MemEditDlgTest, RadixListsOfferHexBinDecAndChoosingOneChangesRecordAndGrids)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    // Differs from the data radix, so that the two lists open on different entries and a mix-up
    // between them would show.
    config.addressFormat = NumGeneral::DECIMAL;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* address = item<CComboBox>(dialog, IDC_COMBO_ADDRESS_NMODE);
        auto* data = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
        for (CComboBox* combo : {address, data}) {
            ASSERT_EQ(combo->GetCount(), 3);
            // The order matters beyond the display: the index in the list is what
            // comboIdxToNumFormat turns into a radix.
            for (const auto& [i, name] : {std::pair{0, "HEX"}, {1, "BIN"}, {2, "DEC"}}) {
                CString text;
                combo->GetLBText(i, text);
                EXPECT_EQ(text, name);
            }
        }
        EXPECT_EQ(address->GetCurSel(), 2);
        EXPECT_EQ(data->GetCurSel(), 0);
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        EXPECT_EQ(cellText(grid, 11, 0), "10");

        data->setFocus();
        QTest::keyClick(data, Qt::Key_Down);
        EXPECT_EQ(config.dataFormat, NumGeneral::BINARY);
        // Row 2 is address 1, whose word is 11 in hexadecimal: 00010001 in binary at the full
        // eight digits, 17 in decimal below.
        EXPECT_EQ(cellText(grid, 2, 1), "00010001");
        QTest::keyClick(data, Qt::Key_Down);
        EXPECT_EQ(config.dataFormat, NumGeneral::DECIMAL);
        EXPECT_EQ(cellText(grid, 2, 1), "17");

        address->setFocus();
        // One step up from DEC is BIN. Row 11 is address 10, now shown as 1010.
        QTest::keyClick(address, Qt::Key_Up);
        EXPECT_EQ(config.addressFormat, NumGeneral::BINARY);
        EXPECT_EQ(cellText(grid, 11, 0), "1010");
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS)->GetWindowText(), "0");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// The lists follow the menu: a user trusting the list must not type in the old radix.
TEST_F(MemEditDlgTest, RadixCommandsChangeRecordAndListAndTheMenuChecksThem)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        QMenuBar* bar = dialog.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        // Finds a menu action by the command number stored in its data. The search under the bar
        // is recursive, so submenus are covered as well. On request it also hands out the menu
        // that contains the action, and it returns null when there is none.
        const auto command = [bar](int id, QMenu** owner = nullptr) -> QAction* {
            for (QMenu* menu : bar->findChildren<QMenu*>()) {
                for (QAction* action : menu->actions()) {
                    if (action->data().toInt() == id) {
                        if (owner)
                            *owner = menu;
                        return action;
                    }
                }
            }
            return nullptr;
        };
        QMenu* dataMenu = nullptr;
        QAction* binary = command(ID_DATA_BINARY, &dataMenu);
        ASSERT_NE(binary, nullptr);
        binary->trigger();
        EXPECT_EQ(config.dataFormat, NumGeneral::BINARY);
        auto* dataList = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
        EXPECT_EQ(dataList->currentText(), "BIN");
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "00010000");

        // The check marks are looked at with the menu open, as a user sees them. popup() returns
        // at once, unlike exec(), so the test can go on while the menu is up.
        dataMenu->popup(dialog.mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(binary->isChecked());
        // Exactly one action of the menu may be checked, so the others are tested for having lost
        // their mark.
        for (QAction* action : dataMenu->actions())
            EXPECT_EQ(action->isChecked(), action == binary) << action->text().toStdString();
        dataMenu->close();

        QMenu* addressMenu = nullptr;
        QAction* decimal = command(ID_ADDRESS_DECIMAL, &addressMenu);
        decimal->trigger();
        EXPECT_EQ(config.addressFormat, NumGeneral::DECIMAL);
        EXPECT_EQ(item<CComboBox>(dialog, IDC_COMBO_ADDRESS_NMODE)->currentText(), "DEC");
        addressMenu->popup(dialog.mapToGlobal(QPoint(10, 10)));
        for (QAction* action : addressMenu->actions())
            EXPECT_EQ(action->isChecked(), action == decimal) << action->text().toStdString();
        addressMenu->close();
        command(ID_DATA_HEXADECIMAL)->trigger();
        EXPECT_EQ(dataList->currentText(), "HEX");
        // Choosing from the list after a command works on the list's own position.
        dataList->setFocus();
        // End goes to the last entry wherever the list stands, and the change must still be
        // noticed after a command has moved the selection from outside.
        QTest::keyClick(dataList, Qt::Key_End);
        EXPECT_EQ(config.dataFormat, NumGeneral::DECIMAL);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

TEST_F(MemEditDlgTest, DecimalIsRefusedOnlyWhenTheActivePortIsWiderThan32Bits)
{
    struct Case {
        UserLayerConfig shape;
        bool refused;
    };
    // A 40-bit active port refuses; a 16-bit active port with a 64-bit other port accepts.
    for (const Case c : {Case{ram(16, 40, 8, 80), true}, Case{ram(64, 16, 16, 64), false}}) {
        // A recorder for each case, so that a message from the first shape is not counted against
        // the second.
        QueryRecorder queries;
        CascadeConverter converter(c.shape);
        CMemEditDlg::ConfigStruct config;
        CMemEditDlg dialog(&converter, &config, nullptr);
        runModal(dialog, [&] {
            auto* data = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
            data->setFocus();
            QTest::keyClick(data, Qt::Key_End);
            // A refusal must also take back the list's selection to HEX; otherwise the list would
            // name a radix that the grid does not use.
            EXPECT_EQ(data->GetCurSel(), c.refused ? 0 : 2);
            if (!c.refused) {
                EXPECT_EQ(cellText(gridOf(dialog, kRead), 1, 1), "Too large to display as decimal #")
                    << "the wider port not shown";
            }
        });
        EXPECT_EQ(config.dataFormat, c.refused ? NumGeneral::HEXADECIMAL : NumGeneral::DECIMAL);
        if (c.refused) {
            ASSERT_EQ(queries.queries.size(), 1u);
            EXPECT_EQ(queries.queries[0].identifier, "CANT_DISPLAY_AS_DEC");
            EXPECT_EQ(queries.queries[0].arguments, std::vector<MdbArgument>{std::string("The data")});
        } else {
            EXPECT_TRUE(queries.queries.empty());
        }
    }
}

// The group boxes above the grid are its column headings: the columns take their widths,
// both right-aligned, and the data column's length limit follows the radix.
TEST_F(MemEditDlgTest, GridColumnsTakeTheHeadingWidthsRightAlignmentAndTheDataLimit)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        // Both grids are checked although only one is visible, because a tab change should find
        // the other already laid out.
        for (const Port port : {kWrite, kRead}) {
            CGridHexEditor* grid = gridOf(dialog, port);
            for (const auto& [col, group] : {std::pair{0, IDC_GROUP_ADDRESS}, {1, IDC_GROUP_DATA}}) {
                QRect client;
                item<CGroupBox>(dialog, group)->GetClientRect(&client);
                // Guards the next check: a group box not yet laid out could otherwise yield a
                // column of no width.
                ASSERT_GT(client.width(), 2);
                EXPECT_EQ(grid->columnWidth(col), client.width() - 2) << port << " column " << col;
                CGXStyle style;
                grid->ComposeStyleRowCol(2, ROWCOL(col), style);
                EXPECT_EQ(style.GetHorizontalAlignment(), UINT(DT_RIGHT)) << port << " column " << col;
            }
        }
        const auto dataLimit = [&](Port port) {
            CGXStyle style;
            gridOf(dialog, port)->ComposeStyleRowCol(1, 1, style);
            return style.GetMaxLength();
        };
        // A hexadecimal digit stands for four bits, so 8 and 32 bits take 2 and 8 characters. In
        // binary each bit takes one, which gives the 8 and 32 further down.
        EXPECT_EQ(dataLimit(kWrite), 2);
        EXPECT_EQ(dataLimit(kRead), 8);
        auto* data = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Down);
        EXPECT_EQ(dataLimit(kWrite), 8);
        EXPECT_EQ(dataLimit(kRead), 32);
    });
}

// An editor open in a cell shows its word again, in the new radix, when the data radix changes.
TEST_F(MemEditDlgTest, ADataRadixChangeRewritesTheOpenCellEditor)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        clickCell(grid, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Makes sure that F2 has opened an editor; otherwise the keys below would go to the grid
        // itself.
        ASSERT_NE(static_cast<QWidget*>(editor), grid);
        EXPECT_EQ(editor->text(), "11");
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "F");
        // The command is sent straight to the dialog. Using the menu or the list would take the
        // focus from the cell editor and close the very thing under test.
        ASSERT_TRUE(dialog.OnCmdMsg(ID_DATA_BINARY, CN_COMMAND));
        EXPECT_TRUE(editor->isVisible());
        // The text comes from the stored word, 11 in hexadecimal, and not from what was typed
        // since; the word itself stays as it was.
        EXPECT_EQ(editor->text(), "00010001");
        EXPECT_EQ(wordAt(converter, kWrite, 1), "11");
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// ---------------------------------------------------------------------------------------
// Go to address

// Write 200 x 8: the last address C7 and the depth C8 have the same number of digits, so
// both can be typed.
CascadeConverter goToRam()
{
    // 200 x 8 and 50 x 32 are both 1600 bits. The read port's last address is thus 31 in
    // hexadecimal, which the range tests use.
    return CascadeConverter(ram(200, 8, 50, 32));
}

TEST_F(MemEditDlgTest, TheGoToEditFollowsTheAddressRadix)
{
    CascadeConverter converter = goToRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* goTo = item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS);
        retype(goTo, "1a");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        auto* address = item<CComboBox>(dialog, IDC_COMBO_ADDRESS_NMODE);
        address->setFocus();
        QTest::keyClick(address, Qt::Key_End);
        // The text is converted, not cleared: 1a is 26 in decimal and 11010 in binary.
        EXPECT_EQ(goTo->GetWindowText(), "26");
        QTest::keyClick(address, Qt::Key_Up);
        EXPECT_EQ(goTo->GetWindowText(), "11010");
        // Binary now: the last address, 11000111, has eight digits, and 2 is none.
        mfc::resetBeepCount();
        // The 2 is refused first. Of the nine binary digits left, eight fit and the last is
        // refused too, which gives 11000001 and two beeps.
        retype(goTo, "1210000011");
        EXPECT_EQ(goTo->GetWindowText(), "11000001");
        EXPECT_EQ(mfc::beepCount(), 2);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

TEST_F(MemEditDlgTest, GoJumpsToTheLastAddressAndRefusesTheDepth)
{
    CascadeConverter converter = goToRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        auto* goTo = item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS);
        retype(goTo, "c7");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        // C7 is 199, and rows are one ahead of addresses.
        EXPECT_EQ(row, 200u);
        EXPECT_EQ(col, 1u);
        EXPECT_EQ(QApplication::focusWidget(), grid);

        retype(goTo, "0a");
        QTest::keyClick(goTo, Qt::Key_Return);  // Return is Go
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        EXPECT_EQ(row, 11u);
        // The jump brings the row to the top of the grid, not just into view.
        EXPECT_EQ(grid->GetTopRow(), 11u);
        EXPECT_EQ(goTo->GetWindowText(), "0a");

        // C8 is the depth itself, the first address past the end. It has as many digits as C7, so
        // only the range check can stop it.
        retype(goTo, "c8");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        retype(goTo, "");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        // Go checks against the port shown when it runs.
        selectTab(dialog, 1);
        // 32 is 50 in decimal, valid for the write port's 200 words but one past the end of the
        // read port's 50.
        retype(goTo, "32");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        EXPECT_TRUE(dialog.isVisible());
    });
    ASSERT_EQ(recorder.queries.size(), 3u);
    EXPECT_EQ(recorder.queries[0].identifier, "BAD_RANGE");
    // The refused value is quoted as typed, in lower case, while the bound is written in the
    // grid's upper case.
    EXPECT_EQ(recorder.queries[0].arguments,
              (std::vector<MdbArgument>{std::string("The specified address"), std::string("c8"), std::string("0"),
                                        std::string("C7")}));
    EXPECT_EQ(recorder.queries[1].identifier, "BAD_NUMBER_STRING");
    EXPECT_EQ(recorder.queries[1].arguments,
              (std::vector<MdbArgument>{std::string("address"), std::string("hexadecimal")}));
    EXPECT_EQ(recorder.queries[2].arguments,
              (std::vector<MdbArgument>{std::string("The specified address"), std::string("32"), std::string("0"),
                                        std::string("31")}));
}

// A first and a last address, or a first address and a count, select the range: its first word
// current, the status line naming it. A range that does not fit is refused with its bounds.
TEST_F(MemEditDlgTest, GoSelectsARangeAndRefusesOneThatDoesNotFit)
{
    CascadeConverter converter = goToRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        auto* goTo = item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS);
        // Puts the selection and the current word into one string, such as 10-1F at 10, so that
        // one comparison checks both. It gives none when either is missing.
        const auto selected = [&] {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            std::uint32_t current = 0;
            if (!grid->getSelectedAddresses(first, last) || !grid->getCurrentAddress(current))
                return std::string("none");
            return AddressText::of(first, NumGeneral::HEXADECIMAL) + "-" + AddressText::of(last, NumGeneral::HEXADECIMAL) +
                   " at " + AddressText::of(current, NumGeneral::HEXADECIMAL);
        };
        retype(goTo, "10-1f");
        QTest::keyClick(goTo, Qt::Key_Return);
        EXPECT_EQ(selected(), "10-1F at 10");
        EXPECT_EQ(editStatus(dialog), "Selected 10–1F (16 words)");
        EXPECT_EQ(QApplication::focusWidget(), grid);

        // The part after the plus sign is a count in the address radix, and the first word is
        // included in it: 20 with 8 words ends at 27. The prefix is allowed here as in a cell.
        retype(goTo, "0x20+8");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        EXPECT_EQ(selected(), "20-27 at 20");
        EXPECT_EQ(editStatus(dialog), "Selected 20–27 (8 words)");

        // A paste that could only be cut short is refused whole.
        mfc::resetBeepCount();
        retype(goTo, "5");
        // Three digits, where the last address C7 has two.
        QApplication::clipboard()->setText("100");
        QTest::keyClick(goTo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(goTo->GetWindowText(), "5");
        EXPECT_EQ(mfc::beepCount(), 1);

        // In turn: a last address past the end, a last address before the first, a count of zero,
        // and a count one too large. From 20 to C7 there are A8 words, so A9 is the first count
        // that does not fit.
        for (const char* refused : {"c7-c8", "1f-10", "20+0", "20+a9"}) {
            retype(goTo, refused);
            click(dialog.GetDlgItem(IDC_BUTTON_GO));
        }
        EXPECT_EQ(selected(), "20-27 at 20") << "a refused range leaves the selection";
    });
    const auto range = [](const char* label, const char* value, const char* lower, const char* upper) {
        return std::vector<MdbArgument>{std::string(label), std::string(value), std::string(lower), std::string(upper)};
    };
    ASSERT_EQ(recorder.identifiers(), (std::vector<std::string>(4, "BAD_RANGE")));
    EXPECT_EQ(recorder.queries[0].arguments, range("The last address", "c8", "C7", "C7"));
    // The lower bound for a last address is the first address given, here 1F, and not zero.
    EXPECT_EQ(recorder.queries[1].arguments, range("The last address", "10", "1F", "C7"));
    EXPECT_EQ(recorder.queries[2].arguments, range("The word count", "0", "1", "A8"));
    EXPECT_EQ(recorder.queries[3].arguments, range("The word count", "a9", "1", "A8"));
}

// Every key-down of Return runs the handler, an auto-repeated one too; the release does not.
TEST_F(MemEditDlgTest, EachReturnKeyDownInTheGoToEditRunsGoOnce)
{
    CascadeConverter converter = goToRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        QWidget* goTo = dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS);
        // D0 is 208, beyond the last address 199. Go refuses it each time it runs, so the number
        // of recorded queries counts the runs.
        retype(goTo, "d0");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        // The last argument marks the event as an auto-repeat, as sent while a key is held down.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        // A key press other than Return, which must not add a third query.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(goTo, &press);
        QApplication::sendEvent(goTo, &repeat);
        QApplication::sendEvent(goTo, &release);
        goTo->setFocus();
        QApplication::sendEvent(goTo, &other);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(recorder.identifiers(), (std::vector<std::string>{"BAD_RANGE", "BAD_RANGE"}));
}

// ---------------------------------------------------------------------------------------
// The rest of the frame

TEST_F(MemEditDlgTest, FrameShowsIconFamiliesWarningColourAndHelp)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    config.family = 2;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), "Customize RAM Content");
        ASSERT_FALSE(dialog.windowIcon().isNull());
        // Icons have no comparison operator in Qt, so the rendered pixels are compared.
        EXPECT_EQ(dialog.windowIcon().pixmap(32).toImage(), mfc::loadIcon(IDR_MAINFRAME).pixmap(32).toImage());

        auto* family = item<CComboBox>(dialog, IDC_COMBO_FAMILY);
        ASSERT_EQ(family->GetCount(), 3);
        EXPECT_EQ(family->GetCurSel(), 2);
        CString names[3];
        for (int i = 0; i < 3; ++i)
            family->GetLBText(i, names[i]);
        // The strict comparison asserts ascending order and, with it, that the three names differ.
        EXPECT_TRUE(names[0] < names[1] && names[1] < names[2]);
        EXPECT_FALSE(family->isVisible());

        auto* warning = item<QLabel>(dialog, IDC_STATIC_CASC_WARN);
        EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_FALSE(warning->isVisible());

        // F1 is sent to a control inside the dialog, so the key has to find its way from there to
        // the help command.
        QTest::keyClick(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS), Qt::Key_F1);
        QWidget* help = nullptr;
        // The help opens as a top-level window of its own and is not a child of the dialog, so it
        // is looked up by object name among the application's windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "kelfaHelpWindow" && window->isVisible())
                help = window;
        }
        ASSERT_NE(help, nullptr);
        // The window does not belong to the dialog and would otherwise stay open into the tests
        // that follow.
        help->close();
    });
}

TEST_F(MemEditDlgTest, ConfigurationEditsLookReadOnlyAndEveryEditIsNamedByItsLabel)
{
    struct Expect {
        int id;
        const char* name;
        bool readOnly;
    };
    constexpr Expect edits[] = {
        {IDC_EDIT_WRITE_DEPTH, "Write Depth:", true},
        {IDC_EDIT_WRITE_WIDTH, "Write Width:", true},
        {IDC_EDIT_READ_DEPTH, "Read Depth:", true},
        {IDC_EDIT_READ_WIDTH, "Read Width:", true},
        {IDC_EDIT_GOTO_ADDRESS, "Go To Address:", false},
        {IDC_EDIT_DEFAULT_DATA_WRITE, "Default Data Value:", false},
        {IDC_EDIT_DEFAULT_DATA_READ, "Default Data Value:", false},
    };
    // Equal widths, so that both ports' default edits are in use and carry their ordinary colours.
    CascadeConverter converter(ram(8, 16, 8, 16));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        for (const Expect& e : edits) {
            auto* edit = item<CEdit>(dialog, e.id);
            EXPECT_EQ(edit->accessibleName(), e.name) << e.id;
            EXPECT_EQ(edit->isReadOnly(), e.readOnly) << e.id;
            const QPalette& palette = edit->palette();
            // An equality of two conditions, so it works both ways: a read-only edit must have the
            // window's background colour, and an editable one must not.
            EXPECT_EQ(palette.color(QPalette::Base) == palette.color(QPalette::Window), e.readOnly) << e.id;
        }
    });
}

TEST_F(MemEditDlgTest, AFamilyBeyondTheListLeavesNoSelection)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    // The list has entries 0 to 2, so 3 is the first index past it. The dialog is expected to open
    // all the same.
    config.family = 3;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] { EXPECT_EQ(item<CComboBox>(dialog, IDC_COMBO_FAMILY)->GetCurSel(), CB_ERR); });
}

TEST_F(MemEditDlgTest, ConstructionRefusesAConverterThatCannotBeBuilt)
{
    CascadeConverter converter;
    // 300 x 12 and 100 x 36 are both 3600 bits, so the refusal does not come from ports of unequal
    // size.
    converter.setRequirements(ram(300, 12, 100, 36));
    CMemEditDlg::ConfigStruct config;
    try {
        CMemEditDlg dialog(&converter, &config, nullptr);
        // Reached only if the constructor does not throw. An exception of another type is not
        // caught here and fails the test too.
        FAIL() << "constructed";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "EXCEPTION: Created dialog with invalid cascade requirements!");
    }
}

// The defaults are worked out during construction, so the environment is set before each dialog is
// built and the dialog is never run.
TEST_F(MemEditDlgTest, ExportDefaultsComeFromDesdirAndDesign)
{
    struct Case {
        const char* desdir;  // null: unset
        const char* design;
        std::string directory;
        std::string prefix;
    };
    const std::string cwd = std::filesystem::current_path().string();
    // A trailing dot is dropped but the slash before it stays. A relative directory is expected in
    // the form SysGetQualifiedPath gives it. An empty variable counts as unset, which leads to the
    // current directory and the prefix file.
    const Case cases[] = {
        {"/tmp/designs", "chip", "/tmp/designs", "chip"},
        {"/tmp/designs/.", nullptr, "/tmp/designs/", "file"},
        {nullptr, nullptr, cwd, "file"},
        {"sub", "", SysGetQualifiedPath("sub"), "file"},
        {"", nullptr, cwd, "file"},
    };
    for (const Case& c : cases) {
        c.desdir ? setenv("DESDIR", c.desdir, 1) : unsetenv("DESDIR");
        c.design ? setenv("DESIGN", c.design, 1) : unsetenv("DESIGN");
        CascadeConverter converter = smallRam();
        CMemEditDlg::ConfigStruct config;
        const CMemEditDlg dialog(&converter, &config, nullptr);
        const auto& defaults = MemEditDlgProbe::exportDefaults(dialog);
        EXPECT_EQ(defaults.directory, c.directory) << (c.desdir ? c.desdir : "unset");
        EXPECT_EQ(defaults.filePrefix, c.prefix);
        EXPECT_EQ(defaults.fileFormat, CascadeConverter::INTEL_HEX);
        EXPECT_EQ(defaults.fileExtension, CascadeConverter::getFileExtensionString(CascadeConverter::INTEL_HEX));
    }
    // The environment belongs to the whole process, so it is cleared for the tests that run after
    // this one.
    unsetenv("DESDIR");
    unsetenv("DESIGN");
}

// ---------------------------------------------------------------------------------------
// Helpers and tables

TEST_F(MemEditDlgTest, PortAndRadixHelpersThrowTheirTextsOutsideTheirTables)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // One past the two ports the dialog knows. It is passed to each helper that takes a port, so
    // that none falls through to a valid grid or edit.
    const Port bad = Port(2);
    // The texts are compared in full, so small differences between them count: getMemoryGrid says
    // MemoryPort where the others say memory port, and the last one has no prefix.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"EXCEPTION: Unknown MemoryPort encountered!", [&] { MemEditDlgProbe::getMemoryGrid(dialog, bad); }},
        {"EXCEPTION: Unknown memory port encountered!", [&] { MemEditDlgProbe::getActiveGrid(dialog, bad); }},
        {"EXCEPTION: Unknown memory port encountered!", [&] { MemEditDlgProbe::getDefaultDataEdit(dialog, bad); }},
        {"EXCEPTION: Unknown memory port tab number encountered!", [] { MemEditDlgProbe::tabNumToMemoryPort(2); }},
        {"EXCEPTION: Unknown memory port tab number encountered!", [] { MemEditDlgProbe::tabNumToMemoryPort(-1); }},
        {"EXCEPTION: Unknown memory port encountered!", [&] { MemEditDlgProbe::memoryPortToTabNum(bad); }},
        {"EXCEPTION: Invalid number format drop-down option detected!", [] { CMemEditDlg::comboIdxToNumFormat(3); }},
        {"EXCEPTION: Invalid number format index detected!",
         [] { CMemEditDlg::numFormatToComboIdx(NumGeneral::NumFormat(3)); }},
        {"Invalid number format detected.", [] { CMemEditDlg::numFormatToRadixName(NumGeneral::NumFormat(3)); }},
    };
    for (const auto& [text, call] : cases) {
        try {
            call();
            // Records the failure without leaving the loop, so that the remaining helpers are
            // still tried.
            ADD_FAILURE() << "no exception for " << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), text);
        }
    }
    // Inside the tables the helpers have to agree with each other: tab 1 is the read port, the
    // write port is tab 0, and list index 1 is binary.
    EXPECT_EQ(MemEditDlgProbe::getActiveGrid(dialog, kRead), MemEditDlgProbe::getMemoryGrid(dialog, kRead));
    EXPECT_EQ(MemEditDlgProbe::tabNumToMemoryPort(1), kRead);
    EXPECT_EQ(MemEditDlgProbe::memoryPortToTabNum(kWrite), 0);
    EXPECT_EQ(CMemEditDlg::comboIdxToNumFormat(1), NumGeneral::BINARY);
    EXPECT_EQ(CMemEditDlg::numFormatToComboIdx(NumGeneral::DECIMAL), 2u);
    EXPECT_EQ(CMemEditDlg::numFormatToRadixName(NumGeneral::HEXADECIMAL), "HEX");
}

// The rules themselves are WordCodec's, tested as a table there; the dialog applies them to
// each port's own width in the data radix.
TEST_F(MemEditDlgTest, DataFieldWidthsAreTheWordRulesOfEachPortsWidth)
{
    CascadeConverter converter(ram(1024, 8, 256, 32));
    CMemEditDlg::ConfigStruct config;
    config.dataFormat = NumGeneral::DECIMAL;
    const CMemEditDlg dialog(&converter, &config, nullptr);
    // The largest 8-bit word is 255, three digits; the largest 32-bit word is 4294967295, ten
    // digits.
    EXPECT_EQ(MemEditDlgProbe::maxDataFieldWidth(dialog, kWrite), 3u);
    EXPECT_EQ(MemEditDlgProbe::maxDataFieldWidth(dialog, kRead), 10u);
}

TEST_F(MemEditDlgTest, AddressFieldWidthsAreTheDigitsOfTheLastAddress)
{
    struct Case {
        std::uint32_t depth;
        NumGeneral::NumFormat format;
        std::uint32_t characters;
    };
    // The last address counts, not the depth: 256 words end at FF with two digits, and 257 words
    // end at 100 with three. A depth of 1 has only address 0, which still takes one character.
    constexpr Case cases[] = {
        {256, NumGeneral::HEXADECIMAL, 2}, {256, NumGeneral::BINARY, 8},          {256, NumGeneral::DECIMAL, 3},
        {257, NumGeneral::HEXADECIMAL, 3}, {1, NumGeneral::HEXADECIMAL, 1},       {1048575, NumGeneral::DECIMAL, 7},
    };
    for (const Case& c : cases) {
        // The two ports have the same shape, so that any depth in the table can be used without
        // working out a matching read port.
        CascadeConverter converter(ram(c.depth, 8, c.depth, 8));
        CMemEditDlg::ConfigStruct config;
        config.addressFormat = c.format;
        const CMemEditDlg dialog(&converter, &config, nullptr);
        EXPECT_EQ(MemEditDlgProbe::maxAddressFieldWidth(dialog, kWrite), c.characters)
            << "depth " << c.depth << " in format " << c.format;
    }
}

} // namespace
