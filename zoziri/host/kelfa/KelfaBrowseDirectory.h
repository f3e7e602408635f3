#pragma once
// The host's folder chooser.

#include "Win32Types.h"

#include <string>

// Lets the user choose a folder, starting in folder, in a modal dialog owned by parent.
// Returns TRUE and sets folder to the choice; cancelled, returns FALSE and leaves folder
// as it was.
BOOL KelfaBrowseDirectory(const char* caption, std::string& folder, HWND parent);
