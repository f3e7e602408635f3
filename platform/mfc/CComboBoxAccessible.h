#pragma once
// A drop-down list as assistive tools see it. Qt's own interface names a list by its current
// item on this platform; a list given an accessible name ("Address radix") says it, with the
// current item as its value, as on Win32, and as its description, where AT-SPI, which has no
// text values, lets a reader hear it. A list without one keeps Qt's naming. The open list's
// selected item is the current one.

#include <QAccessibleWidget>

class CComboBox;

class CComboBoxAccessible : public QAccessibleWidget {
public:
    explicit CComboBoxAccessible(CComboBox* list);

    // For QAccessible::installFactory: the interface of every CComboBox.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // The open list, as Qt's interface gives it.
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    CComboBox* list() const;
};
