#pragma once
// Static text over QLabel. Text alignment and border come from the template; Win32 static
// text wraps at word boundaries and starts at the top unless centred vertically.

#include "CWnd.h"

#include <QLabel>

class CStatic : public QLabel, public CWnd {
public:
    CStatic();
    ~CStatic() override;

    void applyTemplateStyle(mfc::ControlStyle style) override;

protected:
    CString windowText() const override;
    void setWindowText(const CString& text) override;
};
