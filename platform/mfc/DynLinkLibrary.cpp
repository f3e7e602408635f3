#include "DynLinkLibrary.h"

#include "ModuleState.h"

#include <algorithm>

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_owner(AfxGetModuleState())
{
    m_owner->m_libraryList.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    auto& list = m_owner->m_libraryList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
