#include "KelfaBehavior.h"
#include "KelfaMaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Char {
    UINT ch;
    UINT repeat;
    UINT flags;
    bool operator==(const Char&) const = default;
};

// An edit and the behaviour serving it in one object, the edit's characters routed to the
// behaviour; it enters digits only and keeps digits only from a paste.
class DigitEdit : public KelfaMaskEdit, public KelfaBehavior {
public:
    DigitEdit() : KelfaBehavior(this) {}
    std::vector<Char> chars;

    CString GetCorrectedText() const override { return GetText().remove(QRegularExpression("[^0-9]")); }

    void _OnChar(UINT uChar, UINT nRepCnt, UINT nFlags) override
    {
        chars.push_back({uChar, nRepCnt, nFlags});
        if (_ShouldEnter(char(uChar)))
            KelfaBehavior::_OnChar(uChar, nRepCnt, nFlags);
    }
    bool _ShouldEnter(char c) const override { return (c >= '0' && c <= '9') || c < 0x20; }

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override { _OnChar(nChar, nRepCnt, nFlags); }
};

class KelfaMaskEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
    }

    QApplication& app = testApplication();
    DigitEdit edit;
};

TEST_F(KelfaMaskEditTest, TypedCharactersAndControlCharactersReachTheBehaviour)
{
    QTest::keyClicks(&edit, "1x");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7", true);
    QApplication::sendEvent(&edit, &repeated);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.chars, (std::vector<Char>{{'1', 1, 0}, {'x', 1, 0}, {0x08, 1, 0}, {'7', 1, 0x4000}}))
        << "Return and arrows are key-downs, no characters";
    EXPECT_EQ(edit.GetText(), "7") << "x was not entered, Backspace took the 1";
}

TEST_F(KelfaMaskEditTest, EnteredCharacterReplacesTheSelectionWithinTheLimit)
{
    edit.SetWindowText("12345");
    edit.SetSel(1, 3);
    QTest::keyClick(&edit, Qt::Key_9);
    EXPECT_EQ(edit.GetText(), "1945");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 2);

    edit.LimitText(4);
    edit.SetSel(4, 4);
    QTest::keyClick(&edit, Qt::Key_8);
    EXPECT_EQ(edit.GetText(), "1945");
    edit.SetSel(0, 1);
    QTest::keyClick(&edit, Qt::Key_8);
    EXPECT_EQ(edit.GetText(), "8945");
}

TEST_F(KelfaMaskEditTest, ReadOnlyEditEntersNothing)
{
    edit.SetWindowText("12");
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.IsReadOnly());
    QTest::keyClicks(&edit, "3");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetText(), "12");
    EXPECT_EQ(edit.chars.size(), 2u) << "the behaviour still sees them";
}

TEST_F(KelfaMaskEditTest, PasteKeepsTheCorrectedText)
{
    edit.SetWindowText("1");
    edit.SetSel(1, 1);
    QApplication::clipboard()->setText("2a3");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), "123");
    EXPECT_EQ(edit.chars, (std::vector<Char>{{0x16, 1, 0}})) << "Ctrl+V is a character first";

    edit._OnPaste(0, 0);
    EXPECT_EQ(edit.GetText(), "12323") << "inserted at the caret after the first paste";

    edit.SetSel(0, -1);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(1, 1), edit.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&edit, &click);
    auto* menu = edit.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->text() == "&Paste"; });
    ASSERT_NE(paste, actions.end());
    (*paste)->trigger();
    menu->close();
    EXPECT_EQ(edit.GetText(), "23") << "the context menu's paste is the edit's paste";
}

TEST_F(KelfaMaskEditTest, KillFocusOfTheBehaviourAppliesTheCorrectedText)
{
    edit.SetWindowText("4b2");
    edit._OnKillFocus(nullptr);
    EXPECT_EQ(edit.GetText(), "42");
}

} // namespace
