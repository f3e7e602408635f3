#include "CGXRange.h"

CGXRange& CGXRange::SetCols(ROWCOL first, ROWCOL last)
{
    left = first;
    right = last == GX_INVALID ? first : last;
    m_wholeColumns = true;
    return *this;
}
