#pragma once
// A block of the grid: whole columns (all rows, the heading row included), as styles are
// applied, or whole rows, as the selection is kept.

#include "GXDefs.h"

class CGXRange {
public:
    // Columns first to last; last defaults to first.
    CGXRange& SetCols(ROWCOL first, ROWCOL last = GX_INVALID);
    // Rows first to last in either order; last defaults to first.
    CGXRange& SetRows(ROWCOL first, ROWCOL last = GX_INVALID);
    bool IsCols() const { return m_kind == Kind::Cols; }
    bool IsRows() const { return m_kind == Kind::Rows; }
    bool IsValid() const { return m_kind != Kind::None; }
    // Rows only: the number of rows, and whether row lies in the range.
    ROWCOL GetHeight() const { return IsRows() ? bottom - top + 1 : 0; }
    bool IsRowInRange(ROWCOL row) const { return IsRows() && row >= top && row <= bottom; }
    bool operator==(const CGXRange&) const = default;

    ROWCOL left = 0;
    ROWCOL right = 0;
    ROWCOL top = 0;
    ROWCOL bottom = 0;

private:
    enum class Kind { None, Cols, Rows };
    Kind m_kind = Kind::None;
};
