#include "CGroupBox.h"

CGroupBox::CGroupBox() : CWnd(this)
{
    // A Win32 group box is transparent to the mouse: the controls it frames lie over it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CGroupBox::~CGroupBox() = default;

CString CGroupBox::windowText() const
{
    return title();
}

void CGroupBox::setWindowText(const CString& text)
{
    setTitle(text);
}
