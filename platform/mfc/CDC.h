#pragma once
// The device context OnCtlColor receives: the colours it sets become the control's palette.

#include "Win32Types.h"

#include <cstdint>

class QWidget;

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) { return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16; }

class CDC {
public:
    explicit CDC(QWidget* control);

    // Returns the previous text colour.
    COLORREF SetTextColor(COLORREF colour);

private:
    QWidget* m_control;
};
