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
    StyleUpperCase = 1u << 15,     // an edit enters typed and pasted letters in upper case
};
constexpr ControlStyle operator|(ControlStyle a, ControlStyle b) { return ControlStyle(unsigned(a) | unsigned(b)); }

// The edges of a resizable dialog a control keeps its distance to when the dialog is larger
// than its template: left and right together stretch it, right alone moves it, neither keeps
// it centred on the same point of the dialog's width; the same for top and bottom.
enum ControlAnchor : unsigned {
    AnchorLeft = 1u << 0,
    AnchorTop = 1u << 1,
    AnchorRight = 1u << 2,
    AnchorBottom = 1u << 3,
    AnchorTopLeft = AnchorLeft | AnchorTop,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};
constexpr ControlAnchor operator|(ControlAnchor a, ControlAnchor b) { return ControlAnchor(unsigned(a) | unsigned(b)); }

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    short x, y, cx, cy;   // dialog units
    ControlStyle style;
    ControlAnchor anchor = AnchorTopLeft;
    const char* className = nullptr;  // Custom only
};

struct DialogTemplate {
    int id;
    const char* caption;
    short cx, cy;         // dialog units; the smallest size of a resizable dialog
    std::span<const ControlTemplate> controls;  // template order = z-order
    // Control ids in layout order (top to bottom, left to right, labels included): the tab
    // order, and the order in which a label's mnemonic finds its control. Controls it leaves
    // out follow in template order; without it, template order is the tab order.
    std::span<const int> layoutOrder = {};
    bool resizable = false;  // a thick frame and a maximise box; the controls follow their anchors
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
