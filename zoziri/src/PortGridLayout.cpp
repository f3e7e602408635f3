#include "PortGridLayout.h"

#include "CGridHexEditor.h"

#include "CGroupBox.h"

#include <algorithm>
#include <utility>

namespace ZoziriEditor {

namespace {

// Layout changes apply at once.
constexpr UINT kLayoutFlags = GX_UPDATENOW;

} // namespace

PortGridLayout::PortGridLayout(const CGroupBox& addressHeading, const CGroupBox& dataHeading)
    : m_addressHeading(addressHeading), m_dataHeading(dataHeading)
{
}

void PortGridLayout::setUp(CGridHexEditor& grid, std::uint32_t maxDataLength, NumGeneral::NumFormat addressFormat,
                           NumGeneral::NumFormat dataFormat) const
{
    const BOOL wasLocked = grid.LockUpdate(TRUE);
    grid.GetParam()->EnableUndo(FALSE);
    fitColumns(grid);
    for (const ROWCOL col : {ROWCOL(0), ROWCOL(1)})
        grid.SetStyleRange(CGXRange().SetCols(col, col), CGXStyle().SetHorizontalAlignment(DT_RIGHT), gxOverride, 0,
                           kLayoutFlags);
    grid.reconfigureGrid();
    limitData(grid, maxDataLength);

    grid.GetParam()->EnableUndo(TRUE);
    grid.LockUpdate(wasLocked);
    grid.Redraw(kLayoutFlags, TRUE);
    grid.setAddressNumFormat(addressFormat);
    grid.setDataNumFormat(dataFormat);
}

void PortGridLayout::fitColumns(CGridHexEditor& grid) const
{
    const std::pair<ROWCOL, const CGroupBox*> headings[] = {{0, &m_addressHeading}, {1, &m_dataHeading}};
    for (const auto& [col, heading] : headings) {
        QRect client;
        heading->GetClientRect(&client);
        grid.SetColWidth(col, col, std::max(0, client.width() - 2), kLayoutFlags);
    }
}

void PortGridLayout::limitData(CGridHexEditor& grid, std::uint32_t maxDataLength) const
{
    grid.SetStyleRange(CGXRange().SetCols(1, 1), CGXStyle().SetMaxLength(WORD(maxDataLength)), gxOverride, 0,
                       kLayoutFlags);
}

} // namespace ZoziriEditor
