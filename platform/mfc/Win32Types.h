#pragma once
// The window-system types the module's interfaces are written in, mapped onto Qt.

#include <cstdint>

class QWidget;

using HWND = QWidget*;          // the owning widget; may be null
using HINSTANCE = const void*;  // a module's load address
using BOOL = int;
using UINT = unsigned int;
using LRESULT = long;
using WPARAM = unsigned long;
using LPARAM = long;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
