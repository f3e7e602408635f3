// The editor and its export dialog with the keyboard alone: every label and push button has
// its own Alt+letter, a label's letter reaches the control it names, a button's presses it.

#include "ContentFileDialogTestSupport.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>

#include <QClipboard>
#include <QMenu>

#include <functional>
#include <map>

using namespace contentfile;

namespace {

// Supplies the one memory that all the tests here start from. Each test builds its own converter,
// configuration and dialog, works on the shown dialog inside the callback it gives to runModal,
// and judges by the focus, the grid, the converter's words and the modal result.
class MemEditDlgKeyboardTest : public ExportFolderTest {
protected:
    // Both ports 16 x 8, so that each has its default data edit; every word 0x5A.
    static CascadeConverter smallRam()
    {
        CascadeConverter converter(ram(16, 8, 16, 8));
        // The 16 addresses are the whole depth of the write port, so a word that a test later
        // finds as 00 or C3 was changed by the keys it sent.
        for (std::uint32_t a = 0; a < 16; ++a)
            converter.getMemory(kWrite)[a] = word(0x5A, 8);
        return converter;
    }
};

// The control that has the focus, or whose part has it (a multi-line edit's view).
int focusedId()
{
    // The climb to the parents is needed because an inner widget that has the focus may have no
    // CWnd of its own; the first CWnd met on the way up gives the id.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (const CWnd* window = CWnd::FromHandle(widget))
            return window->GetDlgCtrlID();
    }
    // Reached when nothing has the focus, or when neither the focused widget nor a parent of it is
    // a CWnd.
    return 0;
}

// The Alt+letter keys of the dialog's shown labels and push buttons, and of its menu bar;
// fails for a shown label or button without one, unless it is one of those named.
std::multimap<QString, QString> mnemonics(const QDialog& dialog, std::initializer_list<int> without = {})
{
    // A multimap, so that two texts with the same letter are both kept; a plain map would drop the
    // second and leave expectUnique nothing to find.
    std::multimap<QString, QString> keys;
    // Records a text under its key, for example "I&mport from file..." under Alt+M. An exempt
    // control is excused only from having no letter: if it does have one, the letter is recorded
    // and must be unique like the others.
    const auto add = [&](const QString& text, QWidget* owner) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        const CWnd* window = CWnd::FromHandle(owner);
        const bool exempt = window && std::find(without.begin(), without.end(), window->GetDlgCtrlID()) != without.end();
        // ADD_FAILURE does not end the test, so one run names all the texts without a letter.
        if (key.isEmpty() && !exempt)
            ADD_FAILURE() << "no mnemonic: " << text.toStdString();
        else if (!key.isEmpty())
            keys.emplace(key.toString(), text);
    };
    // findChildren also returns what stands on the hidden tab, hence the test for visibility: the
    // labels of the two ports may share a letter as long as they are not shown together.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            add(label->text(), label);
    }
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty())
            add(button->text(), button);
    }
    if (auto* bar = dialog.findChild<QMenuBar*>()) {
        for (const QAction* menu : bar->actions())
            add(menu->text(), bar);
    }
    return keys;
}

void expectUnique(const std::multimap<QString, QString>& keys)
{
    // upper_bound steps over the remaining entries of the same key, so a letter used three times
    // is reported once and not three times.
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first))
        EXPECT_EQ(keys.count(it->first), 1u) << it->first.toStdString() << " is taken more than once";
}

void pressAlt(Qt::Key key)
{
    // The key goes to whatever has the focus, as a user's would, and it is left to Qt to find the
    // label, button or menu that owns the letter.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
}

TEST_F(MemEditDlgKeyboardTest, EveryLabelAndButtonOfTheEditorHasItsOwnLetterBesideTheMenus)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        // The status line labels nothing; "Signed" has no letter left that is free.
        const std::initializer_list<int> without = {IDC_STATIC_CASC_WARN, IDC_STATIC_EDIT_STATUS,
                                                    IDC_STATIC_INSPECT_SIGNED};
        const std::multimap<QString, QString> keys = mnemonics(dialog, without);
        expectUnique(keys);
        // The count 10 + 6 + 3 = 19 guards the check before it: were labels hidden or not found,
        // the smaller set of letters would still be unique.
        EXPECT_EQ(keys.size(), 19u) << "10 labels and 6 buttons shown, and 3 menus";
        EXPECT_EQ(item<QAbstractButton>(dialog, IDC_BUTTON_IMPORT)->text(), "I&mport from file...")
            << "the text is otherwise unchanged";
        // The other tab shows other labels, and a current cell may change what is shown beside the
        // grid, so the letters are collected again.
        selectTab(dialog, 1);
        clickCell(gridOf(dialog, kRead), 1);
        expectUnique(mnemonics(dialog, without));
    });
}

TEST_F(MemEditDlgKeyboardTest, ALabelsLetterReachesTheControlItNames)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        const struct {
            Qt::Key key;
            int control;
        } reaches[] = {
            {Qt::Key_S, IDC_EDIT_GOTO_ADDRESS},       {Qt::Key_A, IDC_COMBO_ADDRESS_NMODE},
            {Qt::Key_D, IDC_COMBO_DATA_NMODE},        {Qt::Key_U, IDC_EDIT_DEFAULT_DATA_WRITE},
            // The configuration edits have no tab stop, yet their labels reach them.
            {Qt::Key_W, IDC_EDIT_WRITE_DEPTH},        {Qt::Key_I, IDC_EDIT_WRITE_WIDTH},
            {Qt::Key_P, IDC_EDIT_READ_DEPTH},         {Qt::Key_T, IDC_EDIT_READ_WIDTH},
            {Qt::Key_X, IDC_EDIT_INSPECT_HEX},        {Qt::Key_N, IDC_EDIT_INSPECT_UNSIGNED},
        };
        for (const auto& [key, control] : reaches) {
            // Each round starts from the Help button, which is not among the expected controls.
            // Without this, a key that did nothing could pass on the focus left by an earlier
            // round.
            item<QWidget>(dialog, IDC_BUTTON_HELP)->setFocus();
            pressAlt(key);
            EXPECT_EQ(focusedId(), control) << "Alt+" << QKeySequence(key).toString().toStdString();
        }
        // The shown port's label names the shown port's edit.
        selectTab(dialog, 1);
        // U served the write port's edit in the table above; with the read tab shown the same
        // letter must lead to the read port's edit.
        pressAlt(Qt::Key_U);
        EXPECT_EQ(focusedId(), IDC_EDIT_DEFAULT_DATA_READ);
    });
}

TEST_F(MemEditDlgKeyboardTest, AButtonsLetterPressesIt)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const INT_PTR result = runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        // C is hexadecimal 12. The heading takes row 0 of the grid, so address 12 stands in row
        // 13.
        retype(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS), "C");
        pressAlt(Qt::Key_G);
        // A button pressed by its shortcut gives its click a moment later, because Qt animates the
        // press; the QTRY macros keep the event loop running until the effect is there.
        QTRY_VERIFY(hasCurrentCell(grid));
        ROWCOL row = 0;
        ROWCOL col = 0;
        grid->GetCurrentCell(row, col);
        EXPECT_EQ(row, 13u) << "Go went to address C";

        pressAlt(Qt::Key_V);
        // Address 3 held 5A like the rest, so 00 proves that the reset took place.
        QTRY_COMPARE(wordAt(converter, kWrite, 3), std::string("00"));

        pressAlt(Qt::Key_O);
        QTRY_VERIFY(!dialog.isVisible());
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(MemEditDlgKeyboardTest, TheExportDialogsLettersReachEachFieldAndAMissingFolderSendsTheFocusToIt)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        // Must be set up before the command below is triggered: the export dialog is modal, and
        // the command does not return while it is open.
        onNextModal<CDialog>([&](CDialog& exporter) {
            // Focus and shortcuts belong to the active window, so the keys have to wait until the
            // export dialog is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&exporter));
            expectUnique(mnemonics(exporter, {IDC_BUTTON_BROWSE}));
            const struct {
                Qt::Key key;
                int control;
            } reaches[] = {
                {Qt::Key_P, IDC_EDIT_FILE_PREFIX},
                {Qt::Key_T, IDC_COMBO_FILE_TYPE},
                {Qt::Key_L, IDC_EDIT_EXPORT_LOCATION},
                {Qt::Key_O, IDC_EDIT_OUTPUT_FILES},
            };
            for (const auto& [key, control] : reaches) {
                // Puts the focus on a button that is not in the table, so that a dead letter
                // cannot pass on the focus of the round before.
                exporter.GetDlgItem(IDC_BUTTON_CANCEL)->setFocus();
                pressAlt(key);
                EXPECT_EQ(focusedId(), control) << "Alt+" << QKeySequence(key).toString().toStdString();
            }

            auto* location = dynamic_cast<QLineEdit*>(exporter.GetDlgItem(IDC_EDIT_EXPORT_LOCATION));
            // Names a folder inside the test's own folder that the test does not create, which is
            // what makes Alt+E fail.
            retype(location, QString::fromStdString(folder.path("missing")));
            pressAlt(Qt::Key_E);
            // The message shows that the Export button was pressed; only after it has come do the
            // next lines look at where the focus went.
            QTRY_COMPARE(recorder.identifiers(), std::vector<std::string>{"UNABLE_TO_FIND"});
            EXPECT_TRUE(exporter.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), location);
            EXPECT_EQ(location->selectedText(), location->text()) << "the folder is selected to be typed over";
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
}

// The Edit menu acts on the word the grid had when the menu opened, however it was opened, and
// Escape gives the focus back to the grid, whose word and commands are still there.
TEST_F(MemEditDlgKeyboardTest, TheEditMenuFromKeysOrMouseActsOnTheWordAndEscapeGivesTheFocusBack)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        auto* bar = dialog.findChild<QMenuBar*>();
        const struct {
            const char* how;
            std::function<void()> open;
        } ways[] = {
            {"Alt+E", [] { pressAlt(Qt::Key_E); }},
            {"Alt, Right, Down",
             [] {
                 // Alt alone moves the focus to the menu bar, Right goes on to the second menu and
                 // Down opens it. The focus widget is asked for anew at each key because the first
                 // key changes it.
                 for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_Right, Qt::Key_Down})
                     QTest::keyClick(QApplication::focusWidget(), key);
             }},
            {"a click on Edit",
             [bar] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[1]).center()); }},
        };
        // Each way of opening gets a fresh word, 2, 3 and 4, still holding 5A, so the paste of one
        // round cannot make the next one pass. These addresses also read the same in decimal and
        // hexadecimal.
        std::uint32_t address = 2;
        for (const auto& [how, open] : ways) {
            clickCell(grid, address);
            open();
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << how;
            ASSERT_EQ(menu->menuAction(), bar->actions()[1]) << how;
            for (QAction* action : menu->actions()) {
                // The action's data holds its command id; an action without data gives 0 and is
                // passed over.
                const int id = action->data().toInt();
                if (id == ID_EDIT_COPY || id == ID_EDIT_FILL || id == ID_EDIT_CLEAR) {
                    EXPECT_TRUE(action->isEnabled()) << how << ": " << action->text().toStdString();
                }
            }
            QTest::keyClick(menu, Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << how;
            EXPECT_EQ(QApplication::focusWidget(), grid) << how;
            EXPECT_EQ(editStatus(dialog), "Address " + std::to_string(address)) << how;
            QGuiApplication::clipboard()->setText("C3");
            // Sent to the focus widget and not to the grid directly, so the paste also proves that
            // the keyboard is back with the grid and that its current cell survived the menu.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(wordAt(converter, kWrite, address), "C3") << how;
            ++address;
        }
        EXPECT_TRUE(dialog.isVisible());
    });
    // None of the three rounds may have brought up a message.
    EXPECT_TRUE(recorder.queries.empty());
}

// A view shown while the focus was elsewhere takes the focus by a click; Ctrl+Tab from it gives
// the focus to the other view's grid, and the keys of the menus still reach the menu bar.
TEST_F(MemEditDlgKeyboardTest, CtrlTabFromAGridClickedAfterASwitchGivesTheFocusToTheOtherGrid)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        clickCell(gridOf(dialog, kWrite), 2);
        // Takes the focus out of the write grid, so that the next key switches the view while no
        // grid has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(gridOf(dialog, kRead)->isVisible());
        clickCell(gridOf(dialog, kRead), 3);
        // The click may give the focus to the grid itself or to a widget inside it; both count.
        // After Ctrl+Tab below, the focus must be on the grid itself.
        ASSERT_TRUE(gridOf(dialog, kRead)->isAncestorOf(QApplication::focusWidget())
                    || QApplication::focusWidget() == gridOf(dialog, kRead));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), gridOf(dialog, kWrite));
        // The write grid still has the cell clicked at the start, although the view was switched
        // twice since.
        EXPECT_EQ(editStatus(dialog), "Address 2");
        pressAlt(Qt::Key_E);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Alt+E opened no menu";
        EXPECT_EQ(menu->title(), "&Edit");
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            if (id == ID_EDIT_COPY || id == ID_EDIT_FILL || id == ID_EDIT_CLEAR) {
                EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), gridOf(dialog, kWrite));
    });
}

} // namespace
