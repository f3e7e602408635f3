#pragma once
// One tab of a tab control as assistive tools see it, read from the control whenever asked.
// Pressing it selects it as the user's click does.

#include <QAccessibleInterface>
#include <QPointer>

class CTabCtrl;

class CTabCtrlAccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CTabCtrlAccessibleTab(CTabCtrl* tabs, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CTabCtrl> m_tabs;
    int m_index;
};
