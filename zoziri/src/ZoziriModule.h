#pragma once
// The module's entry points: initialisation, handles, version and resource-chain entry.

#include "ZoziriApi.h"

#include "Win32Types.h"

#include <cstdint>

class CDynLinkLibrary;

// The three texts are the module's constants: never free or change them.
struct ZoziriVersionInfo {
    const char* programName;  // "zoziri"
    const char* extraText;    // ""
    const char* versionText;  // "0"
    std::uint32_t reserved[5];
};

extern "C" {
// Stores instance as the module handle and counts the call; the first call of the process
// (counter at 0) registers the release information. Returns 0.
ZOZIRI_API int ZoziriInit(HINSTANCE instance);
// Lowers the counter; registers nothing and undoes nothing.
ZOZIRI_API void ZoziriExit();
// The handle last given to ZoziriInit; null before the first.
ZOZIRI_API HINSTANCE ZoziriGetModuleHandle();
// The module handle of the extension-module record.
ZOZIRI_API HINSTANCE ZoziriGetResourceHandle();
ZOZIRI_API ZoziriVersionInfo ZoziriGetVersionInfo();
// Puts the module's resources on the current module state's chain; null when they are
// already there (and for a failed allocation).
ZOZIRI_API CDynLinkLibrary* ZoziriInitExtensionDLL();
ZOZIRI_API int ZoziriInitLibraries();
}
