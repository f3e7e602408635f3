#pragma once
// The module state: the application's own instance and resource handles and the list of
// extension libraries that have joined its resource chain.

#include "Win32Types.h"

#include <vector>

class CDynLinkLibrary;

struct AFX_MODULE_STATE {
    AFX_MODULE_STATE() = default;
    // Entries still linked belong to the state and go with it.
    ~AFX_MODULE_STATE();
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    // Chain order: the first entry is searched first after the application's own resources.
    std::vector<CDynLinkLibrary*> m_libraryList;
};

// The state that module-level calls act on; the process-wide application state unless a
// caller switched to its own.
AFX_MODULE_STATE* AfxGetModuleState();

// Makes state (null: the application state) current and returns the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
