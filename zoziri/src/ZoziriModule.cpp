#include "ZoziriModule.h"

#include "ZoziriResources.h"
#include "ZoziriVersion.h"

#include "DynLinkLibrary.h"
#include "ExtensionModule.h"
#include "ModuleState.h"
#include "OstinRelease.h"
#include "ResourceChain.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

AFX_EXTENSION_MODULE zoziriExtension;
HINSTANCE moduleHandle = nullptr;
int initCounter = 0;

constexpr const char kBuildView[] = ZOZIRI_BUILD_VIEW;

void registerReleaseInformation()
{
    OstinSetBuildProgram("zoziri");
    OstinSetBuildView(kBuildView);
    OstinSetBuildYear("2008");
    OstinSetMajorNumber(ZOZIRI_VERSION_MAJOR);
    OstinSetMinorNumber(ZOZIRI_VERSION_MINOR);
    OstinSetPatchNumber(ZOZIRI_VERSION_PATCH);
    OstinSetCaptureNumber(0);
    OstinSetBuildNumber(0);
    OstinSetExternalReleaseName(ZOZIRI_RELEASE_NAME);
    OstinSetExternalReleaseNameAndNumber(ZOZIRI_RELEASE_NAME);
}

// Load and unload of the library: the attach and detach steps of the module entry.
class ModuleEntry {
public:
    ModuleEntry()
    {
        const HINSTANCE instance = mfc::moduleHandleOf(&zoziriExtension);
        if (!AfxInitExtensionModule(zoziriExtension, instance)) {
            std::fputs("zoziri: the module cannot find its own load address; it stays uninitialised\n", stderr);
            return;
        }
        mfc::registerResources(instance, zoziriResources());
        ZoziriInit(instance);
    }

    ~ModuleEntry()
    {
        AfxTermExtensionModule(zoziriExtension, FALSE);
        mfc::unregisterResources(zoziriExtension.hModule);
        ZoziriExit();
    }

    ModuleEntry(const ModuleEntry&) = delete;
    ModuleEntry& operator=(const ModuleEntry&) = delete;
};

const ModuleEntry moduleEntry;

} // namespace

extern "C" {

int ZoziriInit(HINSTANCE instance)
{
    moduleHandle = instance;
    if (initCounter++ == 0)
        registerReleaseInformation();
    return 0;
}

void ZoziriExit()
{
    --initCounter;
}

HINSTANCE ZoziriGetModuleHandle()
{
    return moduleHandle;
}

HINSTANCE ZoziriGetResourceHandle()
{
    return zoziriExtension.hModule;
}

ZoziriVersionInfo ZoziriGetVersionInfo()
{
    return {"zoziri", "", "0", {0, 0, 0, 0, 0}};
}

CDynLinkLibrary* ZoziriInitExtensionDLL()
{
    if (!zoziriExtension.hModule)
        return nullptr;
    const auto& chain = AfxGetModuleState()->m_libraryList;
    const bool present = std::any_of(chain.begin(), chain.end(), [](const CDynLinkLibrary* entry) {
        return entry->m_hModule == zoziriExtension.hModule;
    });
    if (present)
        return nullptr;
    return new (std::nothrow) CDynLinkLibrary(zoziriExtension, FALSE);
}

int ZoziriInitLibraries()
{
    return 0;
}

} // extern "C"
