#pragma once
// A push button over QPushButton: BN_CLICKED when clicked, BN_KILLFOCUS when it loses the
// focus (only with the notify style, as in Win32). Qt's auto-default is off: the dialog
// handles Return.

#include "CWnd.h"

#include <QPushButton>

class CButton : public QPushButton, public CWnd {
public:
    CButton();
    ~CButton() override;

    void applyTemplateStyle(mfc::ControlStyle style) override;

protected:
    CString windowText() const override;
    void setWindowText(const CString& text) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_notify = false;
};
