#pragma once
// The module's resource script: dialogs 102, 134 and 135, menu 130 and the string table,
// with the ids the module's code refers to them by.

#include "Resources.h"

// Dialogs, menu and strings.
inline constexpr int IDD_ZOZIRI_MEMEDIT_DIALOG = 102;
inline constexpr int IDR_MENU_MEMEDIT = 130;
inline constexpr int IDD_EXPORT_CONTENT_DIALOG = 134;
inline constexpr int IDD_IMPORT_EXISTING_DATA_DIALOG = 135;
inline constexpr int IDD_FILL_SELECTION_DIALOG = 136;
inline constexpr int IDD_FIND_WORD_DIALOG = 137;
inline constexpr int IDS_CUSTOM_GRID_EDIT = 1070;  // also the cell editor's control id

// The application's icon; it belongs to the host program, not to the module.
inline constexpr int IDR_MAINFRAME = 128;

// Controls shared by several dialogs.
inline constexpr int IDC_STATIC = -1;
inline constexpr int IDC_BUTTON_CANCEL = 1011;

// Dialog 102, "Customize RAM Content".
inline constexpr int IDC_STATIC_FAMILY = 1006;
inline constexpr int IDC_COMBO_FAMILY = 1001;
inline constexpr int IDC_GROUP_RAM_CONFIG = 1052;
inline constexpr int IDC_STATIC_WRITE_DEPTH = 1007;
inline constexpr int IDC_EDIT_WRITE_DEPTH = 1002;
inline constexpr int IDC_STATIC_WRITE_WIDTH = 1008;
inline constexpr int IDC_EDIT_WRITE_WIDTH = 1003;
inline constexpr int IDC_STATIC_READ_DEPTH = 1036;
inline constexpr int IDC_EDIT_READ_DEPTH = 1034;
inline constexpr int IDC_STATIC_READ_WIDTH = 1037;
inline constexpr int IDC_EDIT_READ_WIDTH = 1035;
inline constexpr int IDC_BUTTON_APPLY = 1054;
inline constexpr int IDC_STATIC_GOTO_ADDRESS = 1010;
inline constexpr int IDC_EDIT_GOTO_ADDRESS = 1005;
inline constexpr int IDC_BUTTON_GO = 1021;
inline constexpr int IDC_TAB_MEM_PORT = 1063;
inline constexpr int IDC_GROUP_ADDRESS = 1014;
inline constexpr int IDC_STATIC_ADDRESS = 1017;
inline constexpr int IDC_GROUP_DATA = 1015;
inline constexpr int IDC_STATIC_DATA = 1020;
inline constexpr int IDC_GRID_WRITE_PORT = 1028;
inline constexpr int IDC_GRID_READ_PORT = 1027;
inline constexpr int IDC_STATIC_DEFAULT_DATA_READ = 1009;
inline constexpr int IDC_EDIT_DEFAULT_DATA_WRITE = 1018;
inline constexpr int IDC_EDIT_DEFAULT_DATA_READ = 1004;
inline constexpr int IDC_BUTTON_SAVE = 1013;
inline constexpr int IDC_STATIC_CASC_WARN = 1065;
inline constexpr int IDC_BUTTON_HELP = 1066;
inline constexpr int IDC_COMBO_ADDRESS_NMODE = 1067;
inline constexpr int IDC_COMBO_DATA_NMODE = 1068;
inline constexpr int IDC_BUTTON_IMPORT = 1058;
inline constexpr int IDC_BUTTON_RESET = 1012;
inline constexpr int IDC_STATIC_DEFAULT_DATA_WRITE = 1016;
inline constexpr int IDC_BUTTON_APPLY_DDV = 1064;  // a command only: no control carries it
// Below the grid: the status line and the word inspector.
inline constexpr int IDC_STATIC_EDIT_STATUS = 1071;
inline constexpr int IDC_STATIC_INSPECT_HEX = 1072;
inline constexpr int IDC_EDIT_INSPECT_HEX = 1073;
inline constexpr int IDC_STATIC_INSPECT_UNSIGNED = 1074;
inline constexpr int IDC_EDIT_INSPECT_UNSIGNED = 1075;
inline constexpr int IDC_STATIC_INSPECT_SIGNED = 1076;
inline constexpr int IDC_EDIT_INSPECT_SIGNED = 1077;

// Menu 130.
inline constexpr int ID_IMPORTMEMORYCONTENT_THROUGHWRITEPORT = 32789;
inline constexpr int ID_IMPORTMEMORYCONTENT_THROUGHREADPORT = 32782;
inline constexpr int ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT = 32785;
inline constexpr int ID_EXPORTMEMORYCONTENT_THROUGHREADPORT = 32784;
inline constexpr int ID_FILE_RESET = 32790;
inline constexpr int ID_ADDRESS_HEXADECIMAL = 32786;
inline constexpr int ID_ADDRESS_BINARY = 32777;
inline constexpr int ID_ADDRESS_DECIMAL = 32778;
inline constexpr int ID_DATA_HEXADECIMAL = 32779;
inline constexpr int ID_DATA_BINARY = 32780;
inline constexpr int ID_DATA_DECIMAL = 32781;
inline constexpr int ID_EDIT_UNDO = 32791;
inline constexpr int ID_EDIT_REDO = 32792;
inline constexpr int ID_EDIT_COPY = 32793;
inline constexpr int ID_EDIT_PASTE = 32794;
inline constexpr int ID_EDIT_FILL = 32795;
inline constexpr int ID_EDIT_CLEAR = 32796;
inline constexpr int ID_EDIT_SELECT_ALL = 32797;
inline constexpr int ID_EDIT_FIND = 32798;
inline constexpr int ID_EDIT_FIND_NEXT = 32799;
inline constexpr int ID_EDIT_FIND_PREVIOUS = 32800;
inline constexpr int ID_FILE_COMPARE = 32810;
inline constexpr int ID_FILE_NEXT_DIFFERENCE = 32811;
inline constexpr int ID_FILE_PREVIOUS_DIFFERENCE = 32812;
inline constexpr int ID_FILE_TAKE_FROM_FILE = 32813;
inline constexpr int ID_FILE_END_COMPARISON = 32814;

// Dialog 134, "Export Content".
inline constexpr int IDC_STATIC_FILE_PREFIX = 1039;
inline constexpr int IDC_EDIT_FILE_PREFIX = 1042;
inline constexpr int IDC_STATIC_FILE_TYPE = 1044;
inline constexpr int IDC_COMBO_FILE_TYPE = 1046;
inline constexpr int IDC_STATIC_BASE_ADDRESS = 1110;
inline constexpr int IDC_EDIT_BASE_ADDRESS = 1111;
inline constexpr int IDC_STATIC_EXPORT_LOCATION = 1038;
inline constexpr int IDC_EDIT_EXPORT_LOCATION = 1036;
inline constexpr int IDC_BUTTON_BROWSE = 1043;
inline constexpr int IDC_STATIC_OUTPUT_FILES = 1040;
inline constexpr int IDC_GROUP_OUTPUT_FILES = 1051;
inline constexpr int IDC_EDIT_OUTPUT_FILES = 1041;
inline constexpr int IDC_BUTTON_EXPORT = 1030;

// Dialog 135, the unused question about existing data before an import.
inline constexpr int IDC_STATIC_EXISTING_DATA = IDC_STATIC;
inline constexpr int IDC_BUTTON_KEEP = 1055;
inline constexpr int IDC_BUTTON_CLEAR = 1057;

// Dialog 136, "Fill Selection".
inline constexpr int IDC_STATIC_FILL_RANGE = 1081;
inline constexpr int IDC_STATIC_FILL_KIND = 1082;
inline constexpr int IDC_COMBO_FILL_KIND = 1083;
inline constexpr int IDC_STATIC_FILL_VALUE = 1087;
inline constexpr int IDC_EDIT_FILL_VALUE = 1088;
inline constexpr int IDC_STATIC_FILL_STEP = 1089;
inline constexpr int IDC_EDIT_FILL_STEP = 1090;
inline constexpr int IDC_STATIC_FILL_PATTERN = 1091;
inline constexpr int IDC_EDIT_FILL_PATTERN = 1092;

// Dialog 137, "Find".
inline constexpr int IDC_STATIC_FIND_WORD = 1093;
inline constexpr int IDC_EDIT_FIND_WORD = 1094;

// Registered under the module's handle when the library is loaded.
const mfc::ResourceSet& zoziriResources();
