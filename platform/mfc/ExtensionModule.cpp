#include "ExtensionModule.h"

#include "DynLinkLibrary.h"
#include "ModuleState.h"

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HINSTANCE hModule)
{
    if (!hModule)
        return FALSE;
    if (!state.bInitialized) {
        state.hModule = hModule;
        state.hResource = hModule;
        state.bInitialized = TRUE;
    }
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll)
{
    if (!state.bInitialized)
        return;
    // Each entry unlinks itself on deletion, so work on a copy of the list.
    const std::vector<CDynLinkLibrary*> entries = AfxGetModuleState()->m_libraryList;
    for (CDynLinkLibrary* entry : entries) {
        if (bAll || entry->m_hModule == state.hModule)
            delete entry;
    }
}
