#pragma once
// The editor's port tabs: one tab per port view, and the view shown, whose grid alone is on
// screen. The user's choice of a tab, or of the other port by key, is handed to the editor,
// which shows that port.

#include "OrvaneCascade.h"

#include <array>
#include <functional>

class CTabCtrl;

namespace ZoziriEditor {

class CGridHexEditor;

class PortTabs {
public:
    using MemoryPort = OrvaneCascade::CascadeConverter::MemoryPort;

    struct View {
        MemoryPort port;
        int tab;
        const char* text;
        CGridHexEditor* grid;
    };
    using Views = std::array<View, 2>;

    // chosen: runs with the port whose tab the other-port key selected.
    PortTabs(CTabCtrl& tabs, const Views& views, std::function<void(MemoryPort)> chosen);

    // The tabs added afresh, in the views' order.
    void restart();
    // port's tab selected and its grid shown; the other grid hidden, with no current cell.
    void show(MemoryPort port);
    // The port of the selected tab; throws std::invalid_argument when none is.
    MemoryPort selected() const;
    // The next tab chosen; a grid that had the focus hands it to the one shown, which takes its
    // last word as current again unless it has a selection.
    void showOther();

private:
    const View& viewOf(MemoryPort port) const;

    CTabCtrl& m_tabs;
    Views m_views;
    std::function<void(MemoryPort)> m_chosen;
};

} // namespace ZoziriEditor
