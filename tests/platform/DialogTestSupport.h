#pragma once
// A small dialog template and menu on the resource chain, a dialog that records what reaches
// it, and a way to act inside its modal loop.

#include "CDC.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CMenu.h"
#include "MessageMapEntry.h"
#include "ResourceChain.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ModalRun.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using mfc::ControlKind;

constexpr int kDialogId = 500;
constexpr int kPlainDialogId = 501;  // has no default push button
constexpr int kMenuId = 600;
constexpr int kImportCommand = 700;
constexpr int kHexCommand = 701;
constexpr int kBinCommand = 702;

constexpr mfc::ControlTemplate kControls[] = {
    {10, ControlKind::Label, "&Name:", 7, 7, 40, 8, mfc::StyleNone},
    {11, ControlKind::Edit, "", 50, 7, 80, 12, mfc::StyleBorder},
    {12, ControlKind::Edit, "fixed", 50, 22, 80, 12, mfc::StyleBorder | mfc::StyleReadOnly | mfc::StyleNoTabStop},
    {13, ControlKind::PushButton, "Apply", 140, 7, 50, 14, mfc::StyleNotify},
    {21, ControlKind::Edit, "", 140, 22, 50, 12, mfc::StyleBorder | mfc::StyleHidden},
    {14, ControlKind::DropDownList, "", 50, 40, 80, 60, mfc::StyleSorted},
    {19, ControlKind::GroupBox, "Group", 5, 60, 190, 30, mfc::StyleNone},
    {17, ControlKind::TabControl, "", 7, 95, 180, 40, mfc::StyleNone},
    {18, ControlKind::Custom, "", 10, 110, 60, 20, mfc::StyleNone, mfc::AnchorTopLeft, "TestGrid"},
    {20, ControlKind::Label, "warning", 10, 140, 100, 8, mfc::StyleRight},
    {15, ControlKind::PushButton, "Export", 40, 150, 50, 14, mfc::StyleDefPushButton},
    {16, ControlKind::PushButton, "Cancel", 100, 150, 50, 14, mfc::StyleNone},
};
constexpr mfc::ControlTemplate kPlainControls[] = {
    {31, ControlKind::Edit, "", 7, 7, 80, 12, mfc::StyleBorder},
    {32, ControlKind::PushButton, "Go", 100, 7, 40, 14, mfc::StyleNone},
};
constexpr mfc::DialogTemplate kDialogs[] = {
    {kDialogId, "Test dialog", 200, 170, kControls},
    {kPlainDialogId, "Plain dialog", 150, 30, kPlainControls},
};

constexpr mfc::MenuItemTemplate kRadixItems[] = {{"&Hex", kHexCommand}, {"&Bin", kBinCommand}};
constexpr mfc::MenuItemTemplate kFileItems[] = {{"&Import", kImportCommand}, {"", 0}, {"&Radix", 0, kRadixItems}};
constexpr mfc::MenuItemTemplate kBarItems[] = {{"&File", 0, kFileItems}};
constexpr mfc::MenuTemplate kMenus[] = {{kMenuId, kBarItems}};

constexpr mfc::ResourceSet kResources{kDialogs, kMenus, {}, {}};

inline QApplication& application()
{
    static QApplication* app = [] {
        QApplication* created = &testApplication();
        static const char token = 0;
        mfc::registerApplication(&token, kResources);
        return created;
    }();
    return *app;
}

struct Notification {
    int id;
    UINT code;
    bool operator==(const Notification&) const = default;
};

class TestDialog : public CDialog {
public:
    explicit TestDialog(UINT id = kDialogId) : CDialog(id) {}

    std::vector<Notification> notifications;  // everything OnCmdMsg receives
    std::vector<std::string> calls;           // the handlers and hooks that ran
    std::function<void(TestDialog&)> onInit;
    std::function<void(CDataExchange*)> onExchange;
    bool hexChecked = true;
    CMenu* lastPopup = nullptr;

    BOOL OnCmdMsg(int id, UINT code) override;

    int count(Notification n) const { return int(std::count(notifications.begin(), notifications.end(), n)); }

    template <class T>
    T* item(int id) const
    {
        return dynamic_cast<T*>(GetDlgItem(id));
    }

    static const mfc::MessageMapEntry<TestDialog> messageMap[];

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (onExchange)
            onExchange(pDX);
    }
    void OnOK() override
    {
        calls.push_back("OnOK");
        CDialog::OnOK();
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        if (pWnd->GetDlgCtrlID() == 20)
            pDC->SetTextColor(RGB(255, 0, 0));
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL) override
    {
        calls.push_back("OnInitMenuPopup");
        pPopupMenu->CheckMenuItem(kHexCommand, MF_BYCOMMAND | (hexChecked ? MF_CHECKED : MF_UNCHECKED));
        pPopupMenu->CheckMenuItem(kBinCommand, MF_BYCOMMAND | (hexChecked ? MF_UNCHECKED : MF_CHECKED));
    }
    LRESULT OnCommandHelp(WPARAM, LPARAM) override
    {
        calls.push_back("OnCommandHelp");
        return TRUE;
    }

private:
    void OnApply() { calls.push_back("OnApply"); }
    void OnExport() { calls.push_back("OnExport"); }
    void OnImport() { calls.push_back("OnImport"); }
};

inline constexpr mfc::MessageMapEntry<TestDialog> TestDialog::messageMap[] = {
    {13, BN_CLICKED, &TestDialog::OnApply},
    {15, BN_CLICKED, &TestDialog::OnExport},
    {kImportCommand, CN_COMMAND, &TestDialog::OnImport},
};

inline BOOL TestDialog::OnCmdMsg(int id, UINT code)
{
    notifications.push_back({id, code});
    return mfc::dispatchMessage(*this, messageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

inline int focusedId()
{
    const CWnd* window = CWnd::FromHandle(QApplication::focusWidget());
    return window ? window->GetDlgCtrlID() : 0;
}

} // namespace testsupport
