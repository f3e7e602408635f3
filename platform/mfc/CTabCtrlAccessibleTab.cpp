#include "CTabCtrlAccessibleTab.h"

#include "CTabCtrl.h"

namespace {

// A tab's text without its mnemonic marks: "&&" is an ampersand, a single "&" marks the letter.
QString withoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace

CTabCtrlAccessibleTab::CTabCtrlAccessibleTab(CTabCtrl* tabs, int index) : m_tabs(tabs), m_index(index) {}

bool CTabCtrlAccessibleTab::isValid() const
{
    return m_tabs && m_index < m_tabs->count();
}

QAccessibleInterface* CTabCtrlAccessibleTab::parent() const
{
    return m_tabs ? QAccessible::queryAccessibleInterface(m_tabs.data()) : nullptr;
}

QString CTabCtrlAccessibleTab::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    switch (t) {
    case QAccessible::Name:
        return withoutMnemonic(m_tabs->tabText(m_index));
    case QAccessible::Description:
        return m_tabs->tabToolTip(m_index);
    default:
        return QString();
    }
}

QRect CTabCtrlAccessibleTab::rect() const
{
    if (!isValid() || !m_tabs->isTabVisible(m_index))
        return QRect();
    const QRect tab = m_tabs->tabRect(m_index);
    return QRect(m_tabs->mapToGlobal(tab.topLeft()), tab.size());
}

QAccessible::State CTabCtrlAccessibleTab::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = m_index == m_tabs->currentIndex();
    state.focused = state.selected && m_tabs->hasFocus();
    state.disabled = !m_tabs->isEnabled() || !m_tabs->isTabEnabled(m_index);
    state.invisible = !m_tabs->isVisible() || !m_tabs->isTabVisible(m_index);
    state.offscreen = state.invisible || !m_tabs->rect().intersects(m_tabs->tabRect(m_index));
    return state;
}

void* CTabCtrlAccessibleTab::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList CTabCtrlAccessibleTab::actionNames() const
{
    return {pressAction()};
}

void CTabCtrlAccessibleTab::doAction(const QString& actionName)
{
    if (actionName == pressAction() && isValid() && m_tabs->isTabEnabled(m_index))
        m_tabs->setCurrentIndex(m_index);
}
