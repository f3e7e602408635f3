#pragma once
// A group box (a frame with an optional title) over QGroupBox. It holds no controls: the
// dialog's controls lie over it as siblings, as in Win32; its client rectangle is its whole
// window.

#include "CWnd.h"

#include <QGroupBox>

class CGroupBox : public QGroupBox, public CWnd {
public:
    CGroupBox();
    ~CGroupBox() override;

protected:
    CString windowText() const override;
    void setWindowText(const CString& text) override;
};
