#pragma once
// A tab control as assistive tools see it: a list of page tabs, then its scroll buttons. The
// selected tab is the current one; it is focused only while the control has the focus (Qt's
// own interface reports it focused wherever the focus is).

#include <QAccessibleWidget>

#include <vector>

class CTabCtrl;
class QToolButton;

class CTabCtrlAccessible : public QAccessibleWidget {
public:
    explicit CTabCtrlAccessible(CTabCtrl* tabs);
    ~CTabCtrlAccessible() override;

    // For QAccessible::installFactory: the interface of every CTabCtrl.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    CTabCtrl* tabs() const;
    QList<QToolButton*> scrollButtons() const;

    // The tabs' interfaces by index, made when first asked for.
    mutable std::vector<QAccessible::Id> m_tabs;
};
