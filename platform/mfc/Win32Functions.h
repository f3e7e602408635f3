#pragma once
// The window system's free functions that the module calls: beeps, message boxes, the focus
// query and icons of the resource chain.

#include "CString.h"
#include "Win32Messages.h"

#include <QIcon>

// Sounds the beep of that type (QApplication::beep) and counts it.
BOOL MessageBeep(UINT uType);

// A message box with only an OK button, owned by hWnd (may be null); an empty caption gives
// an empty title. The icon follows the MB_ICON... bits of uType. Returns IDOK.
int MessageBox(HWND hWnd, const CString& text, const CString& caption = {}, UINT uType = MB_OK);

// The widget with the keyboard focus; during a focus-out event already the one receiving it,
// null when the application has none.
HWND GetFocus();

namespace mfc {

// Beeps since the start or the last reset (the offscreen platform is silent).
int beepCount();
void resetBeepCount();

// The icon of resource id, found along the resource chain; a null icon when there is none.
QIcon loadIcon(int id);

} // namespace mfc
