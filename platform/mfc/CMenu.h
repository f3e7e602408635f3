#pragma once
// A menu: a menu bar built from a menu template, or a popup of one. Every command item is a
// QAction carrying its command id (QAction::data()).

#include "CString.h"
#include "Resources.h"
#include "Win32Messages.h"

#include <QPointer>
#include <QMenuBar>

class QAction;
class QMenu;

class CMenu {
public:
    CMenu();
    // A view of a popup, not owned: what OnInitMenuPopup receives.
    explicit CMenu(QMenu* popup);
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Builds the menu bar of template nIDResource, found along the resource chain. FALSE when
    // there is none.
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(const mfc::MenuTemplate& menu);

    // MF_BYCOMMAND: the item with that command id, searched through all popups. Returns the
    // previous state (MF_CHECKED or MF_UNCHECKED), or UINT(-1) when the menu has no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    QAction* findCommand(UINT nID) const;

    QMenuBar* menuBar() const { return m_bar.data(); }
    QMenu* popup() const { return m_popup; }

    // The dialog that shows the menu bar owns its widgets from then on.
    QMenuBar* takeMenuBar();

private:
    QWidget* menuWidget() const;

    QPointer<QMenuBar> m_bar;
    QMenu* m_popup = nullptr;
    bool m_ownsBar = false;
};
