#include "Win32Functions.h"

#include "ResourceChain.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int g_beeps = 0;

struct BoxIcon {
    UINT type;
    QMessageBox::Icon icon;
};

constexpr UINT kIconMask = 0xF0;
constexpr BoxIcon kBoxIcons[] = {
    {MB_ICONERROR, QMessageBox::Critical},
    {MB_ICONQUESTION, QMessageBox::Question},
    {MB_ICONEXCLAMATION, QMessageBox::Warning},
    {MB_ICONINFORMATION, QMessageBox::Information},
};

QMessageBox::Icon boxIcon(UINT type)
{
    for (const BoxIcon& entry : kBoxIcons) {
        if (entry.type == (type & kIconMask))
            return entry.icon;
    }
    return QMessageBox::NoIcon;
}

} // namespace

BOOL MessageBeep(UINT)
{
    ++g_beeps;
    QApplication::beep();
    return TRUE;
}

int MessageBox(HWND hWnd, const CString& text, const CString& caption, UINT uType)
{
    QMessageBox box(boxIcon(uType), caption, text, QMessageBox::Ok, hWnd);
    box.exec();
    return IDOK;
}

HWND GetFocus()
{
    return QApplication::focusWidget();
}

namespace mfc {

int beepCount()
{
    return g_beeps;
}

void resetBeepCount()
{
    g_beeps = 0;
}

QIcon loadIcon(int id)
{
    const IconResource* icon = findIcon(id);
    return icon && icon->qtResourcePath ? QIcon(QString::fromUtf8(icon->qtResourcePath)) : QIcon();
}

} // namespace mfc
