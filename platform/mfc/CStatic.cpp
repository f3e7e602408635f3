#include "CStatic.h"

CStatic::CStatic() : CWnd(this)
{
    setTextFormat(Qt::PlainText);
}

CStatic::~CStatic() = default;

void CStatic::applyTemplateStyle(mfc::ControlStyle style)
{
    CWnd::applyTemplateStyle(style);
    const Qt::Alignment horizontal = style & mfc::StyleRight    ? Qt::AlignRight
                                     : style & mfc::StyleCentre ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
    // Centred vertically, Win32 static text keeps to one line; otherwise it wraps at words.
    const bool vcentre = style & mfc::StyleVCentre;
    setAlignment(horizontal | (vcentre ? Qt::AlignVCenter : Qt::AlignTop));
    setWordWrap(!vcentre);
    setFrameStyle(style & mfc::StyleBorder ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    // Static text lets clicks through to what lies below it, unless it notifies.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(style & mfc::StyleNotify));
}

CString CStatic::windowText() const
{
    return text();
}

void CStatic::setWindowText(const CString& text)
{
    setText(text);
}
