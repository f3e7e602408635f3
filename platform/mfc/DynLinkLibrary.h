#pragma once
// One entry of a module state's resource chain. Constructing it links it into the current
// module state; deleting it unlinks it. The state owns its entries.

#include "ExtensionModule.h"

struct AFX_MODULE_STATE;

class CDynLinkLibrary {
public:
    CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HINSTANCE m_hModule;
    HINSTANCE m_hResource;
    BOOL m_bSystem;  // TRUE for the application's own module

private:
    AFX_MODULE_STATE* m_owner;
};
