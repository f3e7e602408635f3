#include "ZoziriResources.h"

namespace {

using mfc::ControlKind;
using mfc::ControlTemplate;
using mfc::DialogTemplate;
using mfc::MenuItemTemplate;
using mfc::MenuTemplate;
using mfc::StringResource;
using enum mfc::ControlStyle;

constexpr const char kGridClass[] = "GXWND";

constexpr auto kConfigLabel = StyleVCentre;
constexpr auto kConfigEdit = StyleReadOnly | StyleBorder | StyleNoTabStop;
constexpr auto kGrid = StyleBorder | StyleVScroll | StyleHScroll;
// Typed digits take the grid's case.
constexpr auto kDefaultDataEdit = StyleRight | StyleBorder | StyleUpperCase;
// The whole word, however long: read-only, scrolled to read the rest; like the other
// read-only edits, reached by a click, not by Tab.
constexpr auto kInspectorEdit = StyleReadOnly | StyleBorder | StyleAutoHScroll | StyleNoTabStop;

// How the editor's controls follow its window's edges as it grows: the tab control and the
// grids take the extra room; what lies below them moves down with the bottom edge.
using enum mfc::ControlAnchor;
constexpr auto kAcross = AnchorLeft | AnchorTop | AnchorRight;
constexpr auto kBottomLeft = AnchorLeft | AnchorBottom;
constexpr auto kBottomRight = AnchorRight | AnchorBottom;
constexpr auto kBottomAcross = AnchorLeft | AnchorRight | AnchorBottom;

constexpr ControlTemplate kMemEditControls[] = {
    {IDC_STATIC_FAMILY, ControlKind::Label, "Target Famil&y:", 51, 2, 48, 8, StyleHidden},
    {IDC_COMBO_FAMILY, ControlKind::DropDownList, "", 105, 0, 80, 110, StyleSorted | StyleHidden | StyleDisabled},
    {IDC_GROUP_RAM_CONFIG, ControlKind::GroupBox, "RAM Configuration", 14, 9, 276, 49, StyleNone, kAcross},
    {IDC_STATIC_WRITE_DEPTH, ControlKind::Label, "&Write Depth:", 30, 21, 48, 14, kConfigLabel},
    {IDC_EDIT_WRITE_DEPTH, ControlKind::Edit, "", 84, 21, 54, 14, kConfigEdit},
    {IDC_STATIC_WRITE_WIDTH, ControlKind::Label, "Write W&idth:", 30, 39, 48, 14, kConfigLabel},
    {IDC_EDIT_WRITE_WIDTH, ControlKind::Edit, "", 84, 39, 54, 14, kConfigEdit},
    {IDC_STATIC_READ_DEPTH, ControlKind::Label, "Read De&pth:", 152, 21, 48, 14, kConfigLabel},
    {IDC_EDIT_READ_DEPTH, ControlKind::Edit, "", 206, 21, 59, 14, kConfigEdit},
    {IDC_STATIC_READ_WIDTH, ControlKind::Label, "Read Wid&th:", 152, 39, 48, 14, kConfigLabel},
    {IDC_EDIT_READ_WIDTH, ControlKind::Edit, "", 206, 39, 60, 14, kConfigEdit},
    {IDC_BUTTON_APPLY, ControlKind::PushButton, "App&ly", 250, 0, 53, 14, StyleHidden | StyleNotify},
    {IDC_STATIC_GOTO_ADDRESS, ControlKind::Label, "Go To Addre&ss:", 20, 78, 54, 8, StyleNone},
    {IDC_EDIT_GOTO_ADDRESS, ControlKind::Edit, "", 18, 90, 83, 14, StyleBorder},
    {IDC_BUTTON_GO, ControlKind::PushButton, "&Go", 104, 89, 17, 14, StyleNone},
    {IDC_TAB_MEM_PORT, ControlKind::TabControl, "", 14, 61, 276, 330, StyleNone, AnchorAll},
    {IDC_GROUP_ADDRESS, ControlKind::GroupBox, "", 18, 104, 85, 24, StyleNone},
    {IDC_STATIC_ADDRESS, ControlKind::Label, "&Address", 29, 113, 27, 8, StyleNone},
    {IDC_GROUP_DATA, ControlKind::GroupBox, "", 104, 104, 169, 24, StyleNone, kAcross},
    {IDC_STATIC_DATA, ControlKind::Label, "&Data", 160, 113, 16, 8, StyleNone, AnchorTop},
    {IDC_GRID_WRITE_PORT, ControlKind::Custom, "Custom1", 18, 127, 267, 165, kGrid, AnchorAll, kGridClass},
    {IDC_GRID_READ_PORT, ControlKind::Custom, "Custom1", 18, 127, 267, 165, kGrid, AnchorAll, kGridClass},
    {IDC_STATIC_EDIT_STATUS, ControlKind::Label, "", 20, 295, 263, 8, StyleNone, kBottomAcross},
    {IDC_STATIC_INSPECT_HEX, ControlKind::Label, "He&x:", 20, 308, 40, 8, StyleNone, kBottomLeft},
    {IDC_EDIT_INSPECT_HEX, ControlKind::Edit, "", 62, 306, 221, 12, kInspectorEdit, kBottomAcross},
    {IDC_STATIC_INSPECT_UNSIGNED, ControlKind::Label, "U&nsigned:", 20, 321, 40, 8, StyleNone, kBottomLeft},
    {IDC_EDIT_INSPECT_UNSIGNED, ControlKind::Edit, "", 62, 319, 221, 12, kInspectorEdit, kBottomAcross},
    {IDC_STATIC_INSPECT_SIGNED, ControlKind::Label, "Signed:", 20, 334, 40, 8, StyleNone, kBottomLeft},
    {IDC_EDIT_INSPECT_SIGNED, ControlKind::Edit, "", 62, 332, 221, 12, kInspectorEdit, kBottomAcross},
    {IDC_STATIC_DEFAULT_DATA_READ, ControlKind::Label, "Defa&ult Data Value:", 20, 352, 80, 8, StyleNone, kBottomLeft},
    {IDC_EDIT_DEFAULT_DATA_WRITE, ControlKind::Edit, "", 104, 349, 168, 14, kDefaultDataEdit, kBottomAcross},
    {IDC_EDIT_DEFAULT_DATA_READ, ControlKind::Edit, "", 104, 349, 168, 14, kDefaultDataEdit, kBottomAcross},
    {IDC_BUTTON_SAVE, ControlKind::PushButton, "&OK", 174, 396, 48, 14, StyleNone, kBottomRight},
    {IDC_BUTTON_CANCEL, ControlKind::PushButton, "&Cancel", 242, 396, 48, 14, StyleNone, kBottomRight},
    {IDC_STATIC_CASC_WARN, ControlKind::Label,
     "( Write Depth * Write Width )\nMUST EQUAL\n( Read Depth * Read Width )\nAND\n"
     "One width must be a multiple of the other",
     199, 0, 36, 14, StyleCentre | StyleHidden},
    {IDC_BUTTON_HELP, ControlKind::PushButton, "&Help", 14, 396, 50, 14, StyleNone, kBottomLeft},
    {IDC_COMBO_ADDRESS_NMODE, ControlKind::DropDownList, "", 59, 111, 31, 87, StyleNone},
    {IDC_COMBO_DATA_NMODE, ControlKind::DropDownList, "", 180, 111, 31, 80, StyleNone, AnchorTop},
    {IDC_BUTTON_IMPORT, ControlKind::PushButton, "I&mport from file...", 204, 372, 68, 14, StyleNone, kBottomRight},
    {IDC_BUTTON_RESET, ControlKind::PushButton, "Reset all &values", 126, 372, 68, 14, StyleNone, kBottomRight},
    {IDC_STATIC_DEFAULT_DATA_WRITE, ControlKind::Label, "Defa&ult Data Value:", 20, 352, 80, 8, StyleNone, kBottomLeft},
};

// Top to bottom, left to right; both ports' grids and default-value rows share their places.
constexpr int kMemEditLayoutOrder[] = {
    IDC_STATIC_FAMILY, IDC_COMBO_FAMILY, IDC_STATIC_CASC_WARN, IDC_BUTTON_APPLY,
    IDC_STATIC_WRITE_DEPTH, IDC_EDIT_WRITE_DEPTH, IDC_STATIC_READ_DEPTH, IDC_EDIT_READ_DEPTH,
    IDC_STATIC_WRITE_WIDTH, IDC_EDIT_WRITE_WIDTH, IDC_STATIC_READ_WIDTH, IDC_EDIT_READ_WIDTH,
    IDC_TAB_MEM_PORT,
    IDC_STATIC_GOTO_ADDRESS, IDC_EDIT_GOTO_ADDRESS, IDC_BUTTON_GO,
    IDC_STATIC_ADDRESS, IDC_COMBO_ADDRESS_NMODE, IDC_STATIC_DATA, IDC_COMBO_DATA_NMODE,
    IDC_GRID_WRITE_PORT, IDC_GRID_READ_PORT,
    IDC_STATIC_EDIT_STATUS,
    IDC_STATIC_INSPECT_HEX, IDC_EDIT_INSPECT_HEX, IDC_STATIC_INSPECT_UNSIGNED, IDC_EDIT_INSPECT_UNSIGNED,
    IDC_STATIC_INSPECT_SIGNED, IDC_EDIT_INSPECT_SIGNED,
    IDC_STATIC_DEFAULT_DATA_WRITE, IDC_EDIT_DEFAULT_DATA_WRITE, IDC_STATIC_DEFAULT_DATA_READ, IDC_EDIT_DEFAULT_DATA_READ,
    IDC_BUTTON_RESET, IDC_BUTTON_IMPORT,
    IDC_BUTTON_HELP, IDC_BUTTON_SAVE, IDC_BUTTON_CANCEL,
};

constexpr auto kExportEdit = StyleBorder | StyleAutoHScroll;

constexpr ControlTemplate kExportControls[] = {
    {IDC_STATIC_FILE_PREFIX, ControlKind::Label, "File &Prefix:", 12, 12, 58, 12, StyleNone},
    {IDC_EDIT_FILE_PREFIX, ControlKind::Edit, "", 72, 12, 228, 14, kExportEdit},
    {IDC_STATIC_FILE_TYPE, ControlKind::Label, "File &Type:", 12, 36, 58, 12, StyleNone},
    {IDC_COMBO_FILE_TYPE, ControlKind::DropDownList, "", 72, 36, 102, 96, StyleVScroll},
    {IDC_STATIC_BASE_ADDRESS, ControlKind::Label, "Base &Address:", 12, 60, 58, 12, StyleNone},
    {IDC_EDIT_BASE_ADDRESS, ControlKind::Edit, "", 72, 60, 102, 14, kExportEdit},
    {IDC_STATIC_EXPORT_LOCATION, ControlKind::Label, "Export &Location:", 12, 84, 58, 12, StyleNone},
    {IDC_EDIT_EXPORT_LOCATION, ControlKind::Edit, "", 72, 84, 210, 14, kExportEdit},
    {IDC_BUTTON_BROWSE, ControlKind::PushButton, "...", 282, 84, 18, 14, StyleNone},
    {IDC_STATIC_OUTPUT_FILES, ControlKind::Label, "&Output File(s):", 12, 108, 58, 8, StyleNone},
    {IDC_GROUP_OUTPUT_FILES, ControlKind::GroupBox, "", 72, 102, 228, 32, StyleNone},
    {IDC_EDIT_OUTPUT_FILES, ControlKind::Edit, "", 73, 107, 224, 25,
     StyleReadOnly | StyleMultiLine | StyleAutoHScroll | StyleNoTabStop},
    {IDC_BUTTON_EXPORT, ControlKind::PushButton, "&Export", 84, 144, 50, 14, StyleDefPushButton},
    {IDC_BUTTON_CANCEL, ControlKind::PushButton, "&Cancel", 186, 144, 50, 14, StyleNone},
};

constexpr ControlTemplate kExistingDataControls[] = {
    {IDC_STATIC_EXISTING_DATA, ControlKind::Label, "What should be done to existing data before importing new data?",
     12, 10, 196, 20, StyleNone},
    {IDC_BUTTON_KEEP, ControlKind::PushButton, "&Keep", 22, 40, 50, 14, StyleDefPushButton},
    {IDC_BUTTON_CLEAR, ControlKind::PushButton, "C&lear", 85, 40, 50, 14, StyleNone},
    {IDC_BUTTON_CANCEL, ControlKind::PushButton, "&Cancel", 148, 40, 50, 14, StyleNone},
};

constexpr ControlTemplate kFillControls[] = {
    {IDC_STATIC_FILL_RANGE, ControlKind::Label, "", 8, 8, 204, 8, StyleNone},
    {IDC_STATIC_FILL_KIND, ControlKind::Label, "Fill &with:", 8, 24, 50, 8, StyleNone},
    {IDC_COMBO_FILL_KIND, ControlKind::DropDownList, "", 62, 22, 150, 60, StyleNone},
    {IDC_STATIC_FILL_VALUE, ControlKind::Label, "&Value:", 8, 42, 50, 8, StyleNone},
    {IDC_EDIT_FILL_VALUE, ControlKind::Edit, "", 62, 40, 150, 14, kDefaultDataEdit},
    {IDC_STATIC_FILL_STEP, ControlKind::Label, "&Step:", 8, 60, 50, 8, StyleNone},
    {IDC_EDIT_FILL_STEP, ControlKind::Edit, "", 62, 58, 150, 14, kDefaultDataEdit},
    {IDC_STATIC_FILL_PATTERN, ControlKind::Label, "&Pattern:", 8, 78, 50, 8, StyleNone},
    {IDC_EDIT_FILL_PATTERN, ControlKind::Edit, "", 62, 76, 150, 14, kExportEdit},
    {IDOK, ControlKind::PushButton, "&OK", 62, 98, 50, 14, StyleDefPushButton},
    {IDCANCEL, ControlKind::PushButton, "&Cancel", 162, 98, 50, 14, StyleNone},
};

constexpr ControlTemplate kFindControls[] = {
    {IDC_STATIC_FIND_WORD, ControlKind::Label, "Find &word:", 8, 10, 50, 8, StyleNone},
    {IDC_EDIT_FIND_WORD, ControlKind::Edit, "", 62, 8, 150, 14, kDefaultDataEdit},
    {IDOK, ControlKind::PushButton, "&Find", 62, 30, 50, 14, StyleDefPushButton},
    {IDCANCEL, ControlKind::PushButton, "&Cancel", 162, 30, 50, 14, StyleNone},
};

constexpr DialogTemplate kDialogs[] = {
    {IDD_ZOZIRI_MEMEDIT_DIALOG, "Customize RAM Content", 303, 423, kMemEditControls, kMemEditLayoutOrder, true},
    {IDD_EXPORT_CONTENT_DIALOG, "Export Content", 316, 174, kExportControls},
    {IDD_IMPORT_EXISTING_DATA_DIALOG, "Dialog", 220, 64, kExistingDataControls},
    {IDD_FILL_SELECTION_DIALOG, "Fill Selection", 220, 120, kFillControls},
    {IDD_FIND_WORD_DIALOG, "Find", 220, 52, kFindControls},
};

constexpr MenuItemTemplate kImportItems[] = {
    {"&Write Port ...", ID_IMPORTMEMORYCONTENT_THROUGHWRITEPORT},
    {"&Read Port ...", ID_IMPORTMEMORYCONTENT_THROUGHREADPORT},
};

constexpr MenuItemTemplate kExportItems[] = {
    {"&Write Port ...", ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT},
    {"&Read Port ...", ID_EXPORTMEMORYCONTENT_THROUGHREADPORT},
};

constexpr MenuItemTemplate kFileItems[] = {
    {"&Import Memory Content", 0, kImportItems},
    {nullptr, 0},
    {"&Compare with File...", ID_FILE_COMPARE},
    {"Next &Difference\tF7", ID_FILE_NEXT_DIFFERENCE},
    {"Previous Di&fference\tShift+F7", ID_FILE_PREVIOUS_DIFFERENCE},
    {"&Take Words from File", ID_FILE_TAKE_FROM_FILE},
    {"End Compariso&n", ID_FILE_END_COMPARISON},
    {nullptr, 0},
    {"&Export Memory Content", 0, kExportItems},
    {"Reset Data", ID_FILE_RESET},
};

// The part after a tab names the item's shortcuts, the first shown, as Win32 shows an
// accelerator. Undo and Redo stand where the history's own actions go.
constexpr MenuItemTemplate kEditItems[] = {
    {"&Undo\tCtrl+Z", ID_EDIT_UNDO},
    {"&Redo\tCtrl+Y; Ctrl+Shift+Z", ID_EDIT_REDO},
    {nullptr, 0},
    {"&Copy\tCtrl+C; Ctrl+Ins", ID_EDIT_COPY},
    {"&Paste\tCtrl+V; Shift+Ins", ID_EDIT_PASTE},
    {"&Fill Selection...\tCtrl+L", ID_EDIT_FILL},
    {"C&lear to Default\tDel", ID_EDIT_CLEAR},
    {"Select &All\tCtrl+A", ID_EDIT_SELECT_ALL},
    {nullptr, 0},
    {"F&ind...\tCtrl+F", ID_EDIT_FIND},
    {"Find &Next\tF3", ID_EDIT_FIND_NEXT},
    {"Find Pre&vious\tShift+F3", ID_EDIT_FIND_PREVIOUS},
};

constexpr MenuItemTemplate kAddressRadixItems[] = {
    {"&Hexadecimal", ID_ADDRESS_HEXADECIMAL},
    {"&Binary", ID_ADDRESS_BINARY},
    {"&Decimal", ID_ADDRESS_DECIMAL},
};

constexpr MenuItemTemplate kDataRadixItems[] = {
    {"&Hexadecimal", ID_DATA_HEXADECIMAL},
    {"&Binary", ID_DATA_BINARY},
    {"&Decimal", ID_DATA_DECIMAL},
};

constexpr MenuItemTemplate kRadixItems[] = {
    {"&Address", 0, kAddressRadixItems},
    {"&Data", 0, kDataRadixItems},
};

constexpr MenuItemTemplate kMenuBar[] = {
    {"&File", 0, kFileItems},
    {"&Edit", 0, kEditItems},
    {"&Radix", 0, kRadixItems},
};

constexpr MenuTemplate kMenus[] = {
    {IDR_MENU_MEMEDIT, kMenuBar},
};

constexpr StringResource kStrings[] = {
    {IDS_CUSTOM_GRID_EDIT, "Custom edit control used by hex grid"},
};

constexpr mfc::ResourceSet kResources{kDialogs, kMenus, kStrings, {}};

} // namespace

const mfc::ResourceSet& zoziriResources()
{
    return kResources;
}
