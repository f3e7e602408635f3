#pragma once
// Coordinates, update flags, modify modes and text formats of the grid kit.

#include "Win32Messages.h"

#include <cstdint>

// Row and column numbers as the kit counts them: row 0 is the heading row, column 0 the
// row-heading column; cells start at 1.
using ROWCOL = std::uint32_t;
using WORD = std::uint16_t;

// Row and column of "no cell".
inline constexpr ROWCOL GX_INVALID = 0xFFFFFFFF;

// Update flags of the calls that change what the grid shows.
inline constexpr UINT GX_INVALIDATE = 1;    // repaint later
inline constexpr UINT GX_UPDATENOW = 2;     // repaint at once
inline constexpr UINT GX_SCROLLINVIEW = 8;  // bring the current cell into view

// The control of a cell that shows its value and takes no edit; unlike a disabled cell, it
// can be current and selected. No registered cell editor has this id.
inline constexpr WORD GX_IDS_CTRL_STATIC = 0xFFFF;

// How a style changes another one.
enum GXModifyType : int {
    gxOverride = 0,  // the attributes set in the source replace those of the target
    gxApplyNew = 1,  // the source only fills attributes the target has not set
    gxCopy = 2,      // the target becomes the source
    gxExclude = 3,   // the attributes set in the source are removed from the target
};

// Horizontal text formats, as the Win32 text-drawing functions take them.
inline constexpr UINT DT_LEFT = 0;
inline constexpr UINT DT_CENTER = 1;
inline constexpr UINT DT_RIGHT = 2;

// Key flags of mouse notifications.
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// Extended window style of the cell editor; here it right-aligns the editor's text.
inline constexpr DWORD WS_EX_RTLREADING = 0x2000;
