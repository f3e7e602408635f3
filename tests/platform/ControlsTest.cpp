/*
 * Drives Win32-style controls built on Qt with simulated keys, focus changes and clipboard
 * contents, and compares their text, selection and notifications with what Win32 code expects.
 * Most tests open a TestDialog with runModal and do their steps in the function passed to it,
 * while the dialog is up; the dialog counts the notifications by control and code. The others use
 * a control or a message box on its own. The clipboard and the beep counter are shared by the
 * tests, so a test sets or resets them before relying on them.
 */
#include "DialogTestSupport.h"

#include "CComboBox.h"
#include "CEdit.h"
#include "Win32Functions.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpressionValidator>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Qt needs its application object before the first widget is made, so it is asked for ahead of the
// test body.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override { application(); }
};

// An edit that records the key messages PreTranslateMessage sees and when, relative to the
// dialog's handlers.
class KeyWatchingEdit : public CEdit {
public:
    // The log is held by reference and must outlive the edit.
    explicit KeyWatchingEdit(std::vector<std::string>& log) : m_log(log) {}
    std::vector<MSG> messages;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Stores a copy, as the pointer is meant for this call alone. Messages of any kind are
        // kept here, while the shared log gets just the Return key-downs.
        messages.push_back(*pMsg);
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
            m_log.push_back("Return key-down");
        // Passing on the base class's answer leaves the key its normal effect; the edit watches
        // and consumes nothing.
        return CEdit::PreTranslateMessage(pMsg);
    }

private:
    std::vector<std::string>& m_log;
};

TEST_F(ControlsTest, EditRaisesChangeForEverySetTextAndEveryTypedChange)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        auto* edit = dialog.item<CEdit>(11);
        edit->SetWindowText("abc");
        // Setting the same text again still counts, so two calls make two notifications.
        edit->SetWindowText("abc");
        EXPECT_EQ(dialog.count({11, EN_CHANGE}), 2);
        edit->setFocus();
        // Setting the text leaves the caret at the start; without this step the typed letters
        // would go in front of "abc".
        edit->SetSel(3, 3);
        QTest::keyClicks(edit, "de");
        // One notification a typed character: 2 + 2. The backspace then makes it 5.
        EXPECT_EQ(dialog.count({11, EN_CHANGE}), 4);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->GetWindowText(), "abcd");
        EXPECT_EQ(dialog.count({11, EN_CHANGE}), 5);
        QTest::keyClick(edit, Qt::Key_Left);  // moves, changes nothing
        EXPECT_EQ(dialog.count({11, EN_CHANGE}), 5);
    });
}

TEST_F(ControlsTest, LimitTextLimitsTypingAndPastingButKeepsTextSetFromCode)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        auto* edit = dialog.item<CEdit>(11);
        edit->setFocus();
        edit->LimitText(3);
        // Twenty characters against a limit of 3: text from code is neither cut nor refused.
        edit->SetWindowText("Too large to display");
        EXPECT_EQ(edit->GetWindowText(), "Too large to display");
        edit->SetSel(20, 20);
        QTest::keyClick(edit, Qt::Key_X);
        EXPECT_EQ(edit->GetWindowText(), "Too large to display") << "no room for a typed character";

        // Selects the whole text, so the first digit replaces it and makes room. The fourth digit
        // finds none.
        edit->SetSel(0, -1);
        QTest::keyClicks(edit, "1234");
        EXPECT_EQ(edit->GetWindowText(), "123");

        // Selects the "2". Two characters remain, which leaves room for one under the limit of 3,
        // so just the "a" of the clipboard goes in.
        edit->SetSel(1, 2);
        QApplication::clipboard()->setText("abcdef\nsecond line");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->GetWindowText(), "1a3") << "the paste fills the room the selection leaves";

        // 0 lifts the limit. The whole first line is pasted, but nothing from after the line
        // break.
        edit->LimitText(0);
        edit->SetSel(3, 3);
        edit->Paste();
        EXPECT_EQ(edit->GetWindowText(), "1a3abcdef") << "one line of the clipboard";
    });
}

// Typing, pasting and dropping are judged on the whole text they would leave, the selection
// replaced; a refusal beeps and changes nothing. Code sets any text.
TEST_F(ControlsTest, AValidatorRefusesWithABeepWhatWouldMakeTheTextInvalid)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        auto* edit = dialog.item<CEdit>(11);
        QRegularExpressionValidator threeDigits(QRegularExpression(QStringLiteral("[0-9]{0,3}")));
        edit->setValidator(&threeDigits);
        edit->setFocus();
        // The counter is shared by the process, so beeps from earlier tests have to be cleared
        // first.
        mfc::resetBeepCount();
        // The "x" is refused with the first beep and the "3" after it still goes in.
        QTest::keyClicks(edit, "12x3");
        EXPECT_EQ(edit->GetWindowText(), "123");
        EXPECT_EQ(mfc::beepCount(), 1);
        QTest::keyClick(edit, Qt::Key_4);
        EXPECT_EQ(edit->GetWindowText(), "123") << "a fourth digit";
        // Replacing "23" by "99" leaves three digits, so this paste passes, although "99" added to
        // the full text would not.
        edit->SetSel(1, 3);
        QApplication::clipboard()->setText("99");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->GetWindowText(), "199") << "the selection's place taken";
        edit->SetSel(0, 0);
        edit->Paste();
        EXPECT_EQ(edit->GetWindowText(), "199") << "a paste that would leave five digits";
        // One beep each for the "x", the fourth digit and the paste that would leave 99199.
        EXPECT_EQ(mfc::beepCount(), 3);
        edit->SetWindowText("set from code");
        EXPECT_EQ(edit->GetWindowText(), "set from code");
        // The validator is a local object that the edit does not own, so it is detached before it
        // goes out of scope.
        edit->setValidator(nullptr);
    });
}

TEST_F(ControlsTest, AnUpperCaseEditEntersTypedAndPastedLettersInUpperCase)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        auto* edit = dialog.item<CEdit>(11);
        edit->applyTemplateStyle(mfc::StyleUpperCase | mfc::StyleBorder);
        edit->setFocus();
        edit->SetWindowText("set é");
        edit->SetSel(5, 5);
        QTest::keyClicks(edit, "a5");
        // Sends the letter as the event's text, with no key code of its own. It stays small
        // because the style raises ASCII letters alone.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
        QApplication::clipboard()->setText("cd");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->GetWindowText(), "set éA5üCD") << "code's text kept, only ASCII letters raised";
    });
}

TEST_F(ControlsTest, EditSelectionCallsFollowWin32)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        auto* edit = dialog.item<CEdit>(11);
        edit->SetWindowText("hello");
        // Start values that differ from the expected 0, so the check shows that GetSel has written
        // both.
        int start = -1, end = -1;
        edit->GetSel(start, end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, 0)) << "setting the text leaves the caret at the start";
        edit->SetSel(4, 1);  // anchor 4, caret 1
        edit->GetSel(start, end);
        // GetSel gives the smaller position first, whichever way the selection was made; the caret
        // is seen through cursorPosition.
        EXPECT_EQ(std::pair(start, end), std::pair(1, 4));
        EXPECT_EQ(edit->cursorPosition(), 1);
        // With -1 the result is the number of characters outside the selection: 5 - 3 = 2.
        EXPECT_EQ(edit->LineLength(-1), 2);
        edit->SetSel(0, -1);
        EXPECT_EQ(edit->LineLength(-1), 0);
        // A start of -1 removes the selection, so the five characters count again.
        edit->SetSel(-1, 0);
        EXPECT_EQ(edit->LineLength(-1), 5);
        edit->SetSel(5, 5);
        edit->GetSel(start, end);
        EXPECT_EQ(std::pair(start, end), std::pair(5, 5));
    });
}

TEST_F(ControlsTest, FocusLossExcludesPopupsAndTheControlsOwnChildren)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        auto* edit = dialog.item<CEdit>(11);
        edit->setFocus();

        QMenu popup;
        popup.addAction("item");
        popup.popup(edit->mapToGlobal(QPoint(0, 0)));
        // Lets Qt deliver the focus events of the opening popup; without this the check below
        // could pass before they arrive.
        QApplication::processEvents();
        popup.close();
        QApplication::processEvents();
        EXPECT_EQ(dialog.count({11, EN_KILLFOCUS}), 0) << "a popup takes no focus from the edit";

        auto* child = new QLineEdit(edit);  // as a grid's cell editor inside the grid
        child->show();
        child->setFocus();
        // Makes sure the focus really moved into the child, as the check after it would otherwise
        // prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), child);
        EXPECT_EQ(dialog.count({11, EN_KILLFOCUS}), 0) << "focus inside the control stays the control's";

        dialog.GetDlgItem(13)->setFocus();
        EXPECT_EQ(dialog.count({11, EN_KILLFOCUS}), 0) << "the child lost the focus, not the edit";
        // With the edit itself focused again, leaving it for another control must give the single
        // notification.
        edit->setFocus();
        dialog.GetDlgItem(13)->setFocus();
        EXPECT_EQ(dialog.count({11, EN_KILLFOCUS}), 1);
    });
}

TEST_F(ControlsTest, ReturnKeyDownsReachPreTranslateMessageBeforeTheDialog)
{
    TestDialog dialog;
    // Declared after the dialog, so it is destroyed first and its reference to dialog.calls stays
    // valid throughout.
    KeyWatchingEdit edit(dialog.calls);  // one log: the edit's hook and the dialog's handlers
    // Ties this object to control 11 during the data exchange, in place of one fetched with
    // item().
    dialog.onExchange = [&](CDataExchange* pDX) { DDX_Control(pDX, 11, edit); };
    runModal(dialog, [&] {
        edit.setFocus();
        QTest::keyPress(&edit, Qt::Key_Return);
        // Built by hand for its last argument, which marks the key press as an auto-repeat.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(&edit, &repeated);
        QTest::keyRelease(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_A);
    });
    // For the first press and the repeated one alike, the edit's hook comes before the dialog's
    // handler.
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"Return key-down", "OnExport", "Return key-down", "OnExport"}));
    // Down, repeated down and up for Return, then down and up for A. Stops here if there are
    // fewer, as the lines below index into the list.
    ASSERT_GE(edit.messages.size(), 5u);
    // Bit 30 of lParam tells whether the key was already down before the message.
    EXPECT_EQ(edit.messages[0].lParam & (1L << 30), 0) << "a first key-down";
    EXPECT_NE(edit.messages[1].lParam & (1L << 30), 0) << "an auto-repeated key-down";
    EXPECT_EQ(edit.messages[2].message, WM_KEYUP);
    EXPECT_EQ(edit.messages[3].message, WM_KEYDOWN);
    // The virtual key code of a letter is its capital, whatever text the key enters: the edit ends
    // up with "a".
    EXPECT_EQ(edit.messages[3].wParam, WPARAM('A'));
    EXPECT_EQ(edit.GetWindowText(), "a") << "the key was not consumed";
}

TEST_F(ControlsTest, DropDownListSelectionNotifiesForTheUsersChoiceOnly)
{
    TestDialog dialog;
    dialog.onInit = [](TestDialog& d) {
        auto* combo = d.item<CComboBox>(14);  // sorted
        EXPECT_EQ(combo->AddString("beta"), 0);
        // The list is sorted, so "Alpha" goes in front of "beta" and moves it to index 1.
        // AddString returns the position the text got, not the number of strings before it.
        EXPECT_EQ(combo->AddString("Alpha"), 0);
        EXPECT_EQ(combo->AddString("gamma"), 2);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR) << "adding selects nothing";
        EXPECT_EQ(combo->SetCurSel(1), 1);
        // An index outside the list is an error and also clears the selection, so item 0 is
        // selected again below to give the key press a known start.
        EXPECT_EQ(combo->SetCurSel(7), CB_ERR);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR);
        combo->SetCurSel(0);
    };
    runModal(dialog, [&] {
        auto* combo = dialog.item<CComboBox>(14);
        // The selections made from code while the dialog was set up raised no notification.
        EXPECT_EQ(dialog.count({14, CBN_SELCHANGE}), 0);
        combo->setFocus();
        // Moves from item 0 to item 1 as the user would, which is the one change that is notified.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->GetCurSel(), 1);
        CString text;
        // Returns the length of the text it copied, 4 for "beta".
        EXPECT_EQ(combo->GetLBText(1, text), 4);
        EXPECT_EQ(text, "beta");
        EXPECT_EQ(combo->GetWindowText(), "beta");
    });
    EXPECT_EQ(dialog.count({14, CBN_SELCHANGE}), 1);
}

// What the user sees in the middle of an empty edit: the field's colour, or the window's
// when the edit is read-only.
TEST_F(ControlsTest, ReadOnlyEditIsDrawnOnTheWindowBackground)
{
    CEdit edit;
    edit.resize(80, 24);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // Reads the pixel in the middle of the 80 by 24 edit, which holds no text, so the colour is
    // that of the background.
    const auto centre = [&edit] { return edit.grab().toImage().pixelColor(40, 12); };
    const QColor field = centre();
    // If fields and windows had the same colour, the checks below could not tell a read-only edit
    // from any other.
    ASSERT_NE(field, edit.palette().color(QPalette::Window)) << "the style draws fields as windows";
    edit.SetReadOnly(TRUE);
    EXPECT_EQ(centre(), edit.palette().color(QPalette::Window));
    edit.SetReadOnly(FALSE);
    EXPECT_EQ(centre(), field);
}

TEST_F(ControlsTest, MessageBeepIsCounted)
{
    application();
    mfc::resetBeepCount();
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(mfc::beepCount(), 2);
    mfc::resetBeepCount();
    EXPECT_EQ(mfc::beepCount(), 0);
}

// A box that no step expects fails the test at once, with its text, and closes: the test goes
// on instead of waiting for its timeout.
TEST_F(ControlsTest, AnUnexpectedMessageBoxFailsTheTestAtOnceWithItsText)
{
    // The macro catches the failure that the box causes and demands this text in it, so the test
    // passes just when the failure occurs.
    EXPECT_NONFATAL_FAILURE(MessageBox(nullptr, "Internal error: nobody answers this"),
                            "an unexpected message box: \"Internal error: nobody answers this\"");
    // No box may stay open, or it would hold up the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ControlsTest, MessageBoxHasOnlyOkAndBelongsToItsOwner)
{
    // Announces that boxes are expected here; without it the box would fail the test, as in the
    // one above.
    const ExpectedMessageBoxes expected;
    QWidget owner;
    struct Seen {
        QWidget* parent = nullptr;
        // Starts with a text that no check expects, so the empty title below must have been read
        // from the box.
        QString title = "unset";
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    // MessageBox does not return until the box closes, so this step is queued first and runs in
    // the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Copies the values out before accept closes the box, as it may be gone when they are
        // compared.
        seen = {box->parentWidget(), box->windowTitle(), box->text(), box->standardButtons(), box->icon()};
        box->accept();
    });
    EXPECT_EQ(MessageBox(&owner, "Internal error", {}, MB_ICONERROR), IDOK);
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.text, "Internal error");
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

} // namespace
