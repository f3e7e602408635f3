#pragma once
// Registration of an extension module: the record a module keeps for itself while loaded.

#include "Win32Types.h"

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HINSTANCE hModule = nullptr;
    HINSTANCE hResource = nullptr;
};

// Fills the record for the module loaded at hModule; FALSE for a null handle.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE hModule);

// Takes the module's entries out of the current module state's chain (every entry when
// bAll), so that no look-up reaches resources of a module that is going away.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);
