#include "CComboBoxAccessible.h"

#include "CComboBox.h"

#include <QAbstractItemView>

CComboBoxAccessible::CComboBoxAccessible(CComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

QAccessibleInterface* CComboBoxAccessible::create(const QString&, QObject* object)
{
    auto* list = dynamic_cast<CComboBox*>(object);
    return list ? new CComboBoxAccessible(list) : nullptr;
}

CComboBox* CComboBoxAccessible::list() const
{
    return static_cast<CComboBox*>(widget());
}

QString CComboBoxAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return list()->accessibleName().isEmpty() ? list()->currentText() : list()->accessibleName();
    case QAccessible::Value:
        return list()->currentText();
    // A bridge without text values (AT-SPI) gives a named list's current item as its description.
    case QAccessible::Description:
        return list()->accessibleName().isEmpty() || !list()->accessibleDescription().isEmpty()
                   ? QAccessibleWidget::text(t)
                   : list()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State CComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
}

int CComboBoxAccessible::childCount() const
{
    return 1;
}

QAccessibleInterface* CComboBoxAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
}

int CComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child && child->object() == list()->view() ? 0 : -1;
}

QStringList CComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void CComboBoxAccessible::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    if (list()->view()->isVisible())
        list()->hidePopup();
    else
        list()->showPopup();
}
