#include "ModuleState.h"

#include "DynLinkLibrary.h"

namespace {

// Never destroyed: modules unloaded at exit still unlink themselves from it, whatever the
// order in which the libraries' static objects go.
AFX_MODULE_STATE& applicationState()
{
    static AFX_MODULE_STATE* state = new AFX_MODULE_STATE;
    return *state;
}

AFX_MODULE_STATE*& currentState()
{
    static AFX_MODULE_STATE* current = &applicationState();
    return current;
}

} // namespace

AFX_MODULE_STATE::~AFX_MODULE_STATE()
{
    if (currentState() == this)
        currentState() = &applicationState();
    const std::vector<CDynLinkLibrary*> entries = m_libraryList;
    for (CDynLinkLibrary* entry : entries)
        delete entry;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return currentState();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state)
{
    AFX_MODULE_STATE* previous = currentState();
    currentState() = state ? state : &applicationState();
    return previous;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}
