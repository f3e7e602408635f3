#pragma once
// Resources as data: dialog templates in dialog units, menus, string tables and icons.
// A module registers its ResourceSet under its handle; look-ups walk the resource chain
// (ResourceChain.h). Plain data, no Qt.

#include "Win32Types.h"

#include <span>

namespace mfc {

enum class ControlKind {
    Label,          // static text
    GroupBox,
    Edit,
    PushButton,
    DropDownList,   // combo box, not editable
    TabControl,
    Custom,         // a window of a registered class (the grid); className names it
};

// Template styles; combine with |.
enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleHidden = 1u << 0,
    StyleDisabled = 1u << 1,
    StyleReadOnly = 1u << 2,
    StyleBorder = 1u << 3,
    StyleRight = 1u << 4,          // right-aligned text
    StyleCentre = 1u << 5,         // centred text
    StyleVCentre = 1u << 6,        // text centred vertically
    StyleDefPushButton = 1u << 7,
    StyleNoTabStop = 1u << 8,      // reachable by click, not by Tab
    StyleSorted = 1u << 9,
    StyleMultiLine = 1u << 10,
    StyleAutoHScroll = 1u << 11,
    StyleVScroll = 1u << 12,
    StyleHScroll = 1u << 13,
    StyleNotify = 1u << 14,        // sends focus notifications
};
constexpr ControlStyle operator|(ControlStyle a, ControlStyle b) { return ControlStyle(unsigned(a) | unsigned(b)); }

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    short x, y, cx, cy;   // dialog units
    ControlStyle style;
    const char* className = nullptr;  // Custom only
};

struct DialogTemplate {
    int id;
    const char* caption;
    short cx, cy;         // dialog units
    std::span<const ControlTemplate> controls;  // template order = tab order
};

struct MenuItemTemplate {
    const char* text;                              // "&Copy\tCtrl+C; Ctrl+Ins": shortcuts after a tab
    int commandId;                                 // 0 for a popup
    std::span<const MenuItemTemplate> popup = {};  // items of a popup
};

struct MenuTemplate {
    int id;
    std::span<const MenuItemTemplate> items;
};

struct StringResource {
    int id;
    const char* text;
};

struct IconResource {
    int id;
    const char* qtResourcePath;  // an image in the owning program's Qt resources
};

struct ResourceSet {
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const StringResource> strings;
    std::span<const IconResource> icons;
};

} // namespace mfc
