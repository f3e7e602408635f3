#include "CGXRange.h"

#include <algorithm>

CGXRange& CGXRange::SetCols(ROWCOL first, ROWCOL last)
{
    left = first;
    right = last == GX_INVALID ? first : last;
    m_kind = Kind::Cols;
    return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL first, ROWCOL last)
{
    if (last == GX_INVALID)
        last = first;
    top = std::min(first, last);
    bottom = std::max(first, last);
    m_kind = Kind::Rows;
    return *this;
}
