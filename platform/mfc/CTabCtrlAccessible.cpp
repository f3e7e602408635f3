#include "CTabCtrlAccessible.h"

#include "CTabCtrl.h"
#include "CTabCtrlAccessibleTab.h"

#include <QToolButton>

CTabCtrlAccessible::CTabCtrlAccessible(CTabCtrl* tabs) : QAccessibleWidget(tabs, QAccessible::PageTabList) {}

CTabCtrlAccessible::~CTabCtrlAccessible()
{
    for (const QAccessible::Id id : m_tabs)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* CTabCtrlAccessible::create(const QString&, QObject* object)
{
    auto* tabs = dynamic_cast<CTabCtrl*>(object);
    return tabs ? new CTabCtrlAccessible(tabs) : nullptr;
}

CTabCtrl* CTabCtrlAccessible::tabs() const
{
    return static_cast<CTabCtrl*>(widget());
}

QList<QToolButton*> CTabCtrlAccessible::scrollButtons() const
{
    return tabs()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

int CTabCtrlAccessible::childCount() const
{
    return tabs()->count() + static_cast<int>(scrollButtons().size());
}

QAccessibleInterface* CTabCtrlAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const int count = tabs()->count();
    if (index >= count)
        return QAccessible::queryAccessibleInterface(scrollButtons().at(index - count));
    const auto tab = static_cast<std::size_t>(index);
    if (tab >= m_tabs.size())
        m_tabs.resize(tab + 1, 0);
    if (m_tabs[tab] == 0)
        m_tabs[tab] = QAccessible::registerAccessibleInterface(new CTabCtrlAccessibleTab(tabs(), index));
    return QAccessible::accessibleInterface(m_tabs[tab]);
}

int CTabCtrlAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; child && i < childCount(); ++i) {
        if (this->child(i) == child)
            return i;
    }
    return -1;
}
