#include "ResourceChain.h"

#include "DynLinkLibrary.h"
#include "ModuleState.h"

#include <dlfcn.h>

#include <map>
#include <vector>

namespace mfc {

namespace {

// Never destroyed, like the application's module state: modules unregister at unload in
// whatever order the process ends them.
std::map<HINSTANCE, ResourceSet>& registry()
{
    static auto* sets = new std::map<HINSTANCE, ResourceSet>;
    return *sets;
}

std::vector<const ResourceSet*> chain()
{
    const AFX_MODULE_STATE* state = AfxGetModuleState();
    std::vector<HINSTANCE> handles;
    if (state->m_hCurrentResourceHandle)
        handles.push_back(state->m_hCurrentResourceHandle);
    for (const CDynLinkLibrary* entry : state->m_libraryList)
        handles.push_back(entry->m_hResource);

    std::vector<const ResourceSet*> sets;
    for (HINSTANCE handle : handles) {
        if (auto found = registry().find(handle); found != registry().end())
            sets.push_back(&found->second);
    }
    return sets;
}

template <typename Resource>
const Resource* findAlongChain(std::span<const Resource> ResourceSet::*part, int id)
{
    for (const ResourceSet* set : chain()) {
        for (const Resource& resource : set->*part) {
            if (resource.id == id)
                return &resource;
        }
    }
    return nullptr;
}

} // namespace

HINSTANCE moduleHandleOf(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

std::string moduleFileOf(const void* address)
{
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

void registerResources(HINSTANCE module, const ResourceSet& resources)
{
    registry()[module] = resources;
}

void unregisterResources(HINSTANCE module)
{
    registry().erase(module);
}

void registerApplication(HINSTANCE module, const ResourceSet& resources)
{
    registerResources(module, resources);
    AFX_MODULE_STATE* state = AfxGetModuleState();
    state->m_hCurrentInstanceHandle = module;
    state->m_hCurrentResourceHandle = module;
}

const DialogTemplate* findDialogTemplate(int id)
{
    return findAlongChain(&ResourceSet::dialogs, id);
}

std::optional<std::string> loadString(int id)
{
    if (const StringResource* found = findAlongChain(&ResourceSet::strings, id))
        return std::string(found->text ? found->text : "");
    return std::nullopt;
}

const MenuTemplate* findMenu(int id)
{
    return findAlongChain(&ResourceSet::menus, id);
}

const IconResource* findIcon(int id)
{
    return findAlongChain(&ResourceSet::icons, id);
}

} // namespace mfc
