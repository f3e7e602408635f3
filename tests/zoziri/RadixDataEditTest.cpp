// The data value edit's filter, typed and pasted into a real edit on the offscreen platform.

#include "RadixDataEdit.h"

#include "Win32Functions.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using ZoziriEditor::RadixDataEdit;

// Every way text enters the edit.
enum class Input { Keys, CtrlV, ShiftInsert, ContextMenu, PasteCall, MiddleClick, Drop, InputMethod };

// The primary selection that a middle click pastes, which the offscreen platform lacks.
class SelectionEdit : public RadixDataEdit {
public:
    SelectionEdit() : RadixDataEdit(std::string(), 10) {}
    CString selection;

protected:
    CString primarySelection() const override { return selection; }
};

struct FilterCase {
    const char* name;
    unsigned short radix;
    const char* maximum;
    const char* text;  // set from code, so not filtered
    int selStart;
    int selEnd;
    bool readOnly;
    Input input;
    const char* typed;  // UTF-8; keys are typed one by one, a paste goes through the clipboard
    const char* shown;  // the edit's text afterwards
    int beeps;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class RadixDataEditFilterTest : public testing::TestWithParam<FilterCase> {
protected:
    void SetUp() override
    {
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
    }

    // Drags the text over the edit and drops it behind the text's end.
    void drop(const QString& text)
    {
        QMimeData data;
        data.setText(text);
        const QPoint end(edit.width() - 2, edit.height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(end, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &move);
        QDropEvent dropped(QPointF(end), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &dropped);
    }

    // Opens the context menu from the keyboard and picks Paste by its mnemonic.
    void pasteFromContextMenu()
    {
        QContextMenuEvent open(QContextMenuEvent::Keyboard, edit.rect().center(), edit.mapToGlobal(edit.rect().center()));
        QApplication::sendEvent(&edit, &open);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_P);
        QApplication::processEvents();
    }

    QApplication& app = testApplication();
    SelectionEdit edit;
};

TEST_P(RadixDataEditFilterTest, AcceptsOrRefusesWithOneBeep)
{
    const FilterCase& c = GetParam();
    edit.setRadix(c.radix);
    edit.setMaxValueText(c.maximum);
    edit.SetWindowText(QString::fromUtf8(c.text));
    edit.SetReadOnly(c.readOnly);
    edit.SetSel(c.selStart, c.selEnd);
    mfc::resetBeepCount();
    const QString typed = QString::fromUtf8(c.typed);
    switch (c.input) {
    case Input::Keys:
        if (typed == "\b") {
            QTest::keyClick(&edit, Qt::Key_Backspace);
            break;
        }
        // Key by key, as a keyboard or an input method delivers wider characters too.
        for (const char32_t ch : typed.toUcs4())
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString::fromUcs4(&ch, 1), Qt::NoModifier);
        break;
    case Input::CtrlV:
        QApplication::clipboard()->setText(typed);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Input::ShiftInsert:
        QApplication::clipboard()->setText(typed);
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Input::ContextMenu:
        QApplication::clipboard()->setText(typed);
        pasteFromContextMenu();
        break;
    case Input::PasteCall:
        QApplication::clipboard()->setText(typed);
        edit.Paste();
        break;
    case Input::MiddleClick:
        edit.selection = typed;
        QTest::mouseClick(&edit, Qt::MiddleButton, {}, QPoint(edit.width() - 2, edit.height() / 2));
        break;
    case Input::Drop:
        drop(typed);
        break;
    case Input::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(&edit, &commit);
        break;
    }
    }
    EXPECT_EQ(edit.GetText().toStdString(), c.shown);
    EXPECT_EQ(mfc::beepCount(), c.beeps);
}

constexpr Input kKeys = Input::Keys;
constexpr Input kCtrlV = Input::CtrlV;

INSTANTIATE_TEST_SUITE_P(
    Cases, RadixDataEditFilterTest,
    testing::Values(
        FilterCase{"HexUpToTheMaximum", 16, "FF", "F", 1, 1, false, kKeys, "F", "FF", 0},
        FilterCase{"HexBeyondTheMaximum", 16, "FF", "FF", 2, 2, false, kKeys, "F", "FF", 1},
        FilterCase{"LowerCaseHexDigit", 16, "FF", "", 0, 0, false, kKeys, "a", "a", 0},
        FilterCase{"NotAHexDigit", 16, "FF", "1", 1, 1, false, kKeys, "G", "1", 1},
        FilterCase{"BinaryRefusesTwo", 2, "11111111", "1", 1, 1, false, kKeys, "2", "1", 1},
        FilterCase{"BinaryTakesOnesUpToTheMaximum", 2, "111", "", 0, 0, false, kKeys, "1111", "111", 1},
        FilterCase{"SelectionJudgedAsReplaced", 10, "255", "199", 1, 3, false, kKeys, "5", "15", 0},
        FilterCase{"InsertedAtTheCaret", 10, "255", "25", 1, 1, false, kKeys, "6", "25", 1},
        FilterCase{"LeadingZerosWhileTyping", 10, "255", "0", 1, 1, false, kKeys, "0255", "00255", 0},
        FilterCase{"NoMaximumOnlyDigits", 16, "", "FFFF", 4, 4, false, kKeys, "FxF", "FFFFFF", 1},
        FilterCase{"RadixZeroTakesEverything", 0, "FF", "", 0, 0, false, kKeys, "Zé9", "Zé9", 0},
        // Wider characters are judged too, and never narrowed into an ASCII digit.
        FilterCase{"AccentedLetter", 16, "FF", "", 0, 0, false, kKeys, "é", "", 1},
        FilterCase{"FullWidthDigit", 10, "255", "", 0, 0, false, kKeys, "\xEF\xBC\x91", "", 1},
        FilterCase{"DotlessIIsNoOne", 2, "1111", "", 0, 0, false, kKeys, "\xC4\xB1", "", 1},
        FilterCase{"BackspaceIsNotJudged", 16, "F", "1G", 2, 2, false, kKeys, "\b", "1", 0},
        FilterCase{"ReadOnlySwallowsEveryCharacter", 16, "FF", "1", 1, 1, true, kKeys, "2G", "1", 0},
        FilterCase{"ReadOnlySwallowsBackspace", 16, "FF", "1", 1, 1, true, kKeys, "\b", "1", 0},
        FilterCase{"PasteOfDigits", 16, "FFFF", "1", 0, 1, false, kCtrlV, "ab", "ab", 0},
        FilterCase{"PasteOfANonDigit", 16, "FF", "1", 1, 1, false, kCtrlV, "G", "1", 1},
        FilterCase{"PasteBeyondTheMaximum", 16, "FF", "1", 1, 1, false, kCtrlV, "FF", "1", 1},
        FilterCase{"PasteKeepsTheFirstLine", 16, "FF", "", 0, 0, false, kCtrlV, "1\n2", "1", 0},
        FilterCase{"PasteOfAFullWidthDigit", 10, "255", "", 0, 0, false, kCtrlV, "\xEF\xBC\x91", "", 1},
        FilterCase{"PasteFromTheEditMenu", 10, "255", "2", 1, 1, false, Input::PasteCall, "99", "2", 1},
        FilterCase{"PasteWithRadixZero", 0, "1", "x", 1, 1, false, kCtrlV, "yz", "xyz", 0},
        FilterCase{"ShiftInsertOfANonDigit", 16, "FF", "1", 1, 1, false, Input::ShiftInsert, "G", "1", 1},
        FilterCase{"ShiftInsertOfDigits", 16, "FFF", "1", 1, 1, false, Input::ShiftInsert, "ab", "1ab", 0},
        FilterCase{"ContextMenuPasteBeyondTheMaximum", 16, "FF", "", 0, 0, false, Input::ContextMenu, "FFF", "", 1},
        FilterCase{"ContextMenuPasteOfDigits", 16, "FF", "", 0, 0, false, Input::ContextMenu, "3c", "3c", 0},
        // The primary selection that a middle click pastes goes in at the click.
        FilterCase{"MiddleClickOfANonDigit", 16, "FF", "", 0, 0, false, Input::MiddleClick, "G", "", 1},
        FilterCase{"MiddleClickBeyondTheMaximum", 16, "FF", "", 0, 0, false, Input::MiddleClick, "FFF", "", 1},
        FilterCase{"MiddleClickOfDigits", 16, "FFFF", "1", 0, 0, false, Input::MiddleClick, "ab", "1ab", 0},
        FilterCase{"MiddleClickIntoReadOnly", 16, "FF", "1", 1, 1, true, Input::MiddleClick, "2", "1", 0},
        FilterCase{"DropOfANonDigit", 16, "FF", "1", 1, 1, false, Input::Drop, "G", "1", 1},
        FilterCase{"DropBeyondTheMaximum", 10, "255", "2", 1, 1, false, Input::Drop, "99", "2", 1},
        FilterCase{"DropOfDigits", 10, "255", "2", 0, 0, false, Input::Drop, "55", "255", 0},
        FilterCase{"InputMethodDigits", 10, "255", "2", 1, 1, false, Input::InputMethod, "55", "255", 0},
        FilterCase{"InputMethodFullWidthDigit", 10, "255", "2", 1, 1, false, Input::InputMethod, "\xEF\xBC\x95",
                   "2", 1}),
    [](const testing::TestParamInfo<FilterCase>& c) { return c.param.name; });

struct CorrectionCase {
    unsigned short radix;
    const char* maximum;
    const char* text;
    const char* corrected;
    int beeps;
};

TEST(RadixDataEditTest, CorrectedTextReplacesNonDigitsAndCapsAtTheMaximum)
{
    testApplication();
    constexpr CorrectionCase cases[] = {
        {16, "FF", "1G", "10", 1}, {16, "FF", "1FF", "FF", 1}, {16, "FF", "1F", "1F", 0},
        {16, "", "1G", "1G", 0},   {0, "FF", "1G", "1G", 0},   {2, "11", "1é", "10", 1},
    };
    for (const CorrectionCase& c : cases) {
        RadixDataEdit edit(c.maximum, c.radix);
        edit.SetWindowText(QString::fromUtf8(c.text));
        mfc::resetBeepCount();
        EXPECT_EQ(edit.GetCorrectedText().toStdString(), c.corrected) << c.text << " max " << c.maximum;
        EXPECT_EQ(mfc::beepCount(), c.beeps) << c.text << " max " << c.maximum;
    }
}

// Losing the focus is a plain edit's: the text is left as it is.
TEST(RadixDataEditTest, FocusLossKeepsTheText)
{
    testApplication();
    QWidget window;
    auto* edit = new RadixDataEdit("FF", 16);
    edit->setParent(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->SetWindowText("1G");
    mfc::resetBeepCount();
    other->setFocus();
    EXPECT_EQ(edit->GetText(), "1G");
    EXPECT_EQ(mfc::beepCount(), 0);
}

} // namespace
