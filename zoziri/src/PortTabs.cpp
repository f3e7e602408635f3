#include "PortTabs.h"

#include "CGridHexEditor.h"

#include "CTabCtrl.h"

#include <stdexcept>
#include <utility>

namespace ZoziriEditor {

namespace {

// Current-cell changes apply at once and scroll the cell into view.
constexpr UINT kCellFlags = GX_SCROLLINVIEW | GX_UPDATENOW;

} // namespace

PortTabs::PortTabs(CTabCtrl& tabs, const Views& views, std::function<void(MemoryPort)> chosen)
    : m_tabs(tabs), m_views(views), m_chosen(std::move(chosen))
{
}

const PortTabs::View& PortTabs::viewOf(MemoryPort port) const
{
    for (const View& view : m_views) {
        if (view.port == port)
            return view;
    }
    throw std::invalid_argument("EXCEPTION: Unknown memory port encountered!");
}

void PortTabs::restart()
{
    m_tabs.DeleteAllItems();
    for (const View& view : m_views)
        m_tabs.InsertItem(view.tab, QString::fromUtf8(view.text));
}

void PortTabs::show(MemoryPort port)
{
    const View& shown = viewOf(port);
    m_tabs.SetCurSel(shown.tab);
    shown.grid->show();
    for (const View& view : m_views) {
        if (&view == &shown)
            continue;
        view.grid->SetCurrentCell(GX_INVALID, GX_INVALID, kCellFlags);
        view.grid->hide();
    }
}

PortTabs::MemoryPort PortTabs::selected() const
{
    for (const View& view : m_views) {
        if (view.tab == m_tabs.GetCurSel())
            return view.port;
    }
    throw std::invalid_argument("EXCEPTION: Unknown memory port tab number encountered!");
}

void PortTabs::showOther()
{
    const bool gridHadFocus = viewOf(selected()).grid->hasFocus();
    m_tabs.SetCurSel((m_tabs.GetCurSel() + 1) % m_tabs.count());
    m_chosen(selected());
    if (!gridHadFocus)
        return;
    // The hidden grid's focus goes to the one shown, back on the word its status line names, so
    // that the keys and the commands act on that word.
    CGridHexEditor* grid = viewOf(selected()).grid;
    grid->setFocus(Qt::TabFocusReason);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!grid->getTargetAddresses(first, last) && grid->getInspectedAddress(first))
        grid->SetCurrentCell(ROWCOL(first) + 1, 1, kCellFlags);
}

} // namespace ZoziriEditor
