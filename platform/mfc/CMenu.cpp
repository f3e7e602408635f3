#include "CMenu.h"

#include "ResourceChain.h"

#include <QKeySequence>
#include <QMenu>

namespace {

template <class Menu>
void addItems(Menu* menu, std::span<const mfc::MenuItemTemplate> items)
{
    for (const mfc::MenuItemTemplate& item : items) {
        // As in a Win32 menu, what follows a tab is the item's accelerator: here its shortcuts.
        const QStringList parts = QString::fromUtf8(item.text ? item.text : "").split(QLatin1Char('\t'));
        const QString& text = parts.front();
        if (!item.popup.empty()) {
            addItems(menu->addMenu(text), item.popup);
        } else if (item.commandId == 0) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(text);
            action->setData(item.commandId);
            if (parts.size() > 1)
                action->setShortcuts(QKeySequence::listFromString(parts[1]));
        }
    }
}

QAction* findIn(const QList<QAction*>& actions, UINT nID)
{
    for (QAction* action : actions) {
        if (QMenu* popup = action->menu()) {
            if (QAction* found = findIn(popup->actions(), nID))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == nID) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

CMenu::CMenu() = default;

CMenu::CMenu(QMenu* popup) : m_popup(popup) {}

CMenu::~CMenu()
{
    if (m_ownsBar)
        delete m_bar.data();
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const mfc::MenuTemplate* menu = mfc::findMenu(int(nIDResource));
    return menu ? LoadMenu(*menu) : FALSE;
}

BOOL CMenu::LoadMenu(const mfc::MenuTemplate& menu)
{
    if (m_ownsBar)
        delete m_bar.data();
    m_bar = new QMenuBar;
    m_ownsBar = true;
    m_popup = nullptr;
    addItems(m_bar.data(), menu.items);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* action = findCommand(nIDCheckItem);
    if (!action)
        return UINT(-1);
    const UINT previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    action->setCheckable(true);
    action->setChecked(nCheck & MF_CHECKED);
    return previous;
}

QAction* CMenu::findCommand(UINT nID) const
{
    const QWidget* menu = menuWidget();
    return menu ? findIn(menu->actions(), nID) : nullptr;
}

QMenuBar* CMenu::takeMenuBar()
{
    m_ownsBar = false;
    return m_bar.data();
}

QWidget* CMenu::menuWidget() const
{
    if (m_popup)
        return m_popup;
    return m_bar.data();
}
