#pragma once
// Message, notification, key and flag values of the window system, with their Win32 values, so
// that a handler table or a key test reads as it would there.

#include "Win32Types.h"

#include <cstdint>

using DWORD = std::uint32_t;
using INT_PTR = long;

// Messages that controls pass through their window procedure (CEdit::WindowProc) or hooks.
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

// Notification codes: what a control reports to its dialog with its id.
inline constexpr UINT CN_COMMAND = 0;      // a menu command; the same code as BN_CLICKED
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_KILLFOCUS = 7;    // only from buttons with the notify style
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT TCN_SELCHANGE = 0u - 551u;

// WM_SIZE kinds.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// Virtual keys (letters and digits are their upper-case ASCII codes).
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
inline constexpr UINT VK_F1 = 0x70;

// A queued message as PreTranslateMessage sees it. For key messages wParam is the virtual key
// and lParam carries the repeat count (bits 0-15) and the previous key state (bit 30: set for an
// auto-repeated key-down).
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr WPARAM MAKEWPARAM(UINT low, UINT high) { return WPARAM((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)); }
constexpr LPARAM MAKELPARAM(UINT low, UINT high) { return LPARAM((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)); }
constexpr UINT LOWORD(unsigned long v) { return UINT(v & 0xFFFFu); }
constexpr UINT HIWORD(unsigned long v) { return UINT((v >> 16) & 0xFFFFu); }

// ShowWindow
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// RedrawWindow
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_UPDATENOW = 0x0100;

// MessageBeep and MessageBox types
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

// CMenu::CheckMenuItem
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;

// OnCtlColor kinds
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// CFileDialog flags
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x0004;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
