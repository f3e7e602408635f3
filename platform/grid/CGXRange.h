#pragma once
// A block of the grid. The grid applies styles to whole columns only (all rows, the
// heading row included), so that is the one kind of range there is.

#include "GXDefs.h"

class CGXRange {
public:
    // Columns first to last; last defaults to first.
    CGXRange& SetCols(ROWCOL first, ROWCOL last = GX_INVALID);
    bool IsCols() const { return m_wholeColumns; }

    ROWCOL left = 0;
    ROWCOL right = 0;

private:
    bool m_wholeColumns = false;
};
