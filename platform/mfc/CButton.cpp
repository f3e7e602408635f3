#include "CButton.h"

#include <QFocusEvent>

CButton::CButton() : CWnd(this)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { NotifyParent(BN_CLICKED); });
}

CButton::~CButton() = default;

void CButton::applyTemplateStyle(mfc::ControlStyle style)
{
    CWnd::applyTemplateStyle(style);
    setDefault(style & mfc::StyleDefPushButton);
    m_notify = style & mfc::StyleNotify;
}

CString CButton::windowText() const
{
    return text();
}

void CButton::setWindowText(const CString& text)
{
    setText(text);
}

void CButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (m_notify && isFocusLoss(this, event))
        NotifyParent(BN_KILLFOCUS);
}
