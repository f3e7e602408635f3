#include "DialogTestSupport.h"

#include "CButton.h"
#include "CDataExchange.h"
#include "CEdit.h"
#include "CStatic.h"
#include "CTabCtrl.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace testsupport;

namespace {

class DialogTest : public testing::Test {
protected:
    void SetUp() override { application(); }
};

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheDialogFont)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        // Win32's base units of a dialog font: the rounded average width of the 52 letters,
        // and the line height.
        const QFontMetrics metrics(dialog.font());
        const int bx = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
        const int by = metrics.height();
        EXPECT_EQ(dialog.baseUnits(), QSize(bx, by));
        const auto px = [](int du, int base, int div) { return (du * base + div / 2) / div; };
        for (const mfc::ControlTemplate& c : kControls) {
            if (c.kind == ControlKind::DropDownList)
                continue;  // its template height includes the open list
            SCOPED_TRACE(c.id);
            EXPECT_EQ(dialog.GetDlgItem(c.id)->geometry(),
                      QRect(px(c.x, bx, 4), px(c.y, by, 8), px(c.cx, bx, 4), px(c.cy, by, 8)));
        }
        const QWidget* combo = dialog.GetDlgItem(14);
        EXPECT_EQ(combo->pos(), QPoint(px(50, bx, 4), px(40, by, 8)));
        EXPECT_EQ(combo->height(), combo->sizeHint().height());
        EXPECT_EQ(dialog.GetDlgItem(11)->parentWidget()->size(), QSize(px(200, bx, 4), px(170, by, 8)));
        EXPECT_EQ(dialog.windowTitle(), "Test dialog");
    });
}

TEST_F(DialogTest, TabFollowsTemplateOrderAndSkipsControlsWithoutTabStop)
{
    TestDialog dialog;
    QLineEdit grid;  // a widget of another class bound to the custom control
    dialog.onInit = [&](TestDialog& d) { ASSERT_TRUE(d.bindDlgItem(18, &grid)); };
    std::vector<int> order;
    runModal(dialog, [&] {
        for (int i = 0; i < 8; ++i) {
            order.push_back(QApplication::focusWidget() == &grid ? 18 : focusedId());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // No tab stop still takes the focus by click.
        QTest::mouseClick(dialog.GetDlgItem(12), Qt::LeftButton);
        EXPECT_EQ(focusedId(), 12);
    });
    // 10 and 19 are label and group box, 12 has no tab stop, 21 is hidden.
    EXPECT_EQ(order, (std::vector<int>{11, 13, 14, 17, 18, 15, 16, 11}));
}

TEST_F(DialogTest, BoundMemberTakesTheControlsPlaceStylesAndText)
{
    TestDialog dialog;
    CEdit member;
    QPointer<QWidget> placeholder;
    dialog.onExchange = [&](CDataExchange* pDX) {
        placeholder = dialog.GetDlgItem(12);
        DDX_Control(pDX, 12, member);
        DDX_Control(pDX, 12, member);  // a second exchange leaves the binding as it is
    };
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.GetDlgItem(12), &member);
        EXPECT_TRUE(placeholder.isNull());
        EXPECT_EQ(member.GetDlgCtrlID(), 12);
        EXPECT_EQ(member.text(), "fixed");
        EXPECT_TRUE(member.isReadOnly());
        EXPECT_EQ(member.focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(member.geometry(), dialog.MapDialogRect(QRect(50, 22, 80, 12)));
        EXPECT_TRUE(member.isVisible());
        member.SetWindowText("changed");
    });
    EXPECT_EQ(dialog.count({12, EN_CHANGE}), 1) << "binding raised no change, the later text one";

    TestDialog missing;
    CEdit stray;
    missing.onExchange = [&](CDataExchange* pDX) { DDX_Control(pDX, 4711, stray); };
    EXPECT_THROW(missing.DoModal(), std::invalid_argument);
}

TEST_F(DialogTest, ReturnClicksTheFocusedButtonOrSendsTheDefaultButton)
{
    struct Case {
        const char* name;
        int focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* handler;
    };
    const Case cases[] = {
        {"Return in an edit sends the default button", 11, Qt::Key_Return, Qt::NoModifier, "OnExport"},
        {"keypad Enter is Return", 11, Qt::Key_Enter, Qt::KeypadModifier, "OnExport"},
        {"Return on a button clicks that button", 13, Qt::Key_Return, Qt::NoModifier, "OnApply"},
        {"Return in the drop-down list sends the default button", 14, Qt::Key_Return, Qt::NoModifier, "OnExport"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog;
        const INT_PTR result = runModal(dialog, [&] {
            dialog.GetDlgItem(c.focus)->setFocus();
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        });
        EXPECT_EQ(result, kLeftOpen);
        EXPECT_EQ(dialog.calls, std::vector<std::string>{c.handler});
    }
}

TEST_F(DialogTest, ReturnWithoutDefaultButtonSendsIdokAndEscapeAndCloseSendIdcancel)
{
    TestDialog plain(kPlainDialogId);
    EXPECT_EQ(runModal(plain, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }), IDOK);
    EXPECT_EQ(plain.calls, std::vector<std::string>{"OnOK"});

    TestDialog escaped;
    EXPECT_EQ(runModal(escaped, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }), IDCANCEL);
    EXPECT_EQ(escaped.count({IDCANCEL, BN_CLICKED}), 1);

    TestDialog closed;
    EXPECT_EQ(runModal(closed, [&] { closed.close(); }), IDCANCEL);

    TestDialog disabled;
    runModal(disabled, [&] {
        disabled.GetDlgItem(15)->setEnabled(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(disabled.calls.empty()) << "a disabled default button is not sent";
    EXPECT_EQ(disabled.count({15, BN_CLICKED}), 0);
}

TEST_F(DialogTest, F1AsksForCommandHelp)
{
    TestDialog dialog;
    runModal(dialog, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); });
    EXPECT_EQ(dialog.calls, std::vector<std::string>{"OnCommandHelp"});
}

TEST_F(DialogTest, ButtonReportsKillFocusWithNotifyStyleOnly)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        dialog.GetDlgItem(13)->setFocus();  // notify style
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        dialog.GetDlgItem(16)->setFocus();  // none
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    });
    EXPECT_EQ(dialog.count({13, BN_KILLFOCUS}), 1);
    EXPECT_EQ(dialog.count({16, BN_KILLFOCUS}), 0);
}

TEST_F(DialogTest, TabSelectionNotifiesForTheUsersChoiceOnly)
{
    TestDialog dialog;
    dialog.onInit = [](TestDialog& d) {
        auto* tabs = d.item<CTabCtrl>(17);
        EXPECT_EQ(tabs->InsertItem(0, "Write Port View"), 0);
        EXPECT_EQ(tabs->InsertItem(1, "Read Port View"), 1);
        EXPECT_EQ(tabs->SetCurSel(1), 0);
        EXPECT_EQ(tabs->SetCurSel(0), 1);
        EXPECT_EQ(tabs->SetCurSel(2), -1);
    };
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.count({17, TCN_SELCHANGE}), 0);
        auto* tabs = dialog.item<CTabCtrl>(17);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_EQ(tabs->GetCurSel(), 1);
    });
    EXPECT_EQ(dialog.count({17, TCN_SELCHANGE}), 1);
}

TEST_F(DialogTest, ControlsOnTheTabControlsDisplayAreaTakeClicks)
{
    TestDialog dialog;
    QLineEdit grid;  // 18 lies on the tab control 17, which comes first and so lies on top
    dialog.onInit = [&](TestDialog& d) {
        d.bindDlgItem(18, &grid);
        d.item<CTabCtrl>(17)->InsertItem(0, "Write Port View");
    };
    runModal(dialog, [&] {
        dialog.GetDlgItem(11)->setFocus();
        // Through the window, so the click lands on whatever lies on top at that point.
        const QPoint onGrid = grid.mapTo(&dialog, grid.rect().center());
        EXPECT_EQ(dialog.childAt(onGrid), &grid);
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, onGrid);
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        auto* tabs = dialog.item<CTabCtrl>(17);
        EXPECT_EQ(dialog.childAt(tabs->mapTo(&dialog, tabs->tabRect(0).center())), tabs) << "the strip takes the mouse";
    });
}

TEST_F(DialogTest, CtlColorColoursTheLabelsText)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        const QPalette palette = dialog.GetDlgItem(20)->palette();
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_NE(dialog.GetDlgItem(10)->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
    });
}

TEST_F(DialogTest, MenuBarSitsAboveTheTemplateAndSendsCommandsAndCheckMarks)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    EXPECT_FALSE(menu.LoadMenu(4711));
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
    TestDialog dialog;
    dialog.onInit = [&](TestDialog& d) { d.SetMenu(&menu); };
    runModal(dialog, [&] {
        QMenuBar* bar = menu.menuBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), &dialog);
        const QWidget* client = dialog.GetDlgItem(11)->parentWidget();
        EXPECT_GE(client->y(), bar->geometry().bottom() + 1);

        menu.findCommand(kImportCommand)->trigger();
        QAction* hex = menu.findCommand(kHexCommand);
        QAction* bin = menu.findCommand(kBinCommand);
        ASSERT_TRUE(hex && bin);
        QMenu* radix = bin->associatedObjects().size() ? qobject_cast<QMenu*>(bin->associatedObjects().front()) : nullptr;
        ASSERT_NE(radix, nullptr);
        dialog.hexChecked = false;
        radix->popup(dialog.mapToGlobal(QPoint(0, 0)));
        EXPECT_FALSE(hex->isChecked());
        EXPECT_TRUE(bin->isChecked());
        radix->close();
    });
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"OnImport", "OnInitMenuPopup"}));
    EXPECT_EQ(menu.CheckMenuItem(4711, MF_CHECKED), UINT(-1));
}

TEST_F(DialogTest, EndDialogDuringInitialisationEndsWithoutTheModalLoop)
{
    TestDialog dialog;
    dialog.onInit = [](TestDialog& d) { d.EndDialog(IDCANCEL); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    TestDialog unknown(4711);
    EXPECT_EQ(unknown.DoModal(), -1);
}

// A screen reader names an edit after the label before it, without its mnemonic mark.
TEST_F(DialogTest, EditsCarryTheirLabelsAsAccessibleNames)
{
    TestDialog dialog;
    runModal(dialog, [&] {
        for (const int id : {11, 12, 21})
            EXPECT_EQ(dialog.GetDlgItem(id)->accessibleName(), "Name:") << id;
        EXPECT_TRUE(dialog.GetDlgItem(13)->accessibleName().isEmpty()) << "a button is named by its own text";
    });
}

} // namespace
