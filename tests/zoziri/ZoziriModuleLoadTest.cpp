// Loads the real module the way a host does and watches what its load and entry points do.

#include "ZoziriModule.h"

#include "DynLinkLibrary.h"
#include "ModuleState.h"
#include "OstinRelease.h"
#include "ResourceChain.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct LoadedModule {
    void* library = nullptr;
    HINSTANCE loadAddress = nullptr;
    std::vector<OstinCall> registeredAtLoad;
    HINSTANCE handleAtLoad = nullptr;

    int (*init)(HINSTANCE) = nullptr;
    void (*exit)() = nullptr;
    HINSTANCE (*moduleHandle)() = nullptr;
    HINSTANCE (*resourceHandle)() = nullptr;
    ZoziriVersionInfo (*versionInfo)() = nullptr;
    CDynLinkLibrary* (*initExtensionDll)() = nullptr;
    int (*initLibraries)() = nullptr;
};

template <typename Function>
void bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    ASSERT_NE(function, nullptr) << name << " is not exported under its plain name";
}

// Loaded once per process: the load-time observations are taken right after dlopen.
const LoadedModule& module()
{
    static const LoadedModule loaded = [] {
        LoadedModule m;
        const std::size_t before = OstinGetCallRecord().size();
        m.library = dlopen(ZOZIRI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(m.library, nullptr) << dlerror();
        if (!m.library)
            return m;
        m.registeredAtLoad.assign(OstinGetCallRecord().begin() + static_cast<std::ptrdiff_t>(before),
                                  OstinGetCallRecord().end());
        bind(m.library, "ZoziriInit", m.init);
        bind(m.library, "ZoziriExit", m.exit);
        bind(m.library, "ZoziriGetModuleHandle", m.moduleHandle);
        bind(m.library, "ZoziriGetResourceHandle", m.resourceHandle);
        bind(m.library, "ZoziriGetVersionInfo", m.versionInfo);
        bind(m.library, "ZoziriInitExtensionDLL", m.initExtensionDll);
        bind(m.library, "ZoziriInitLibraries", m.initLibraries);
        m.handleAtLoad = m.moduleHandle();
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void*>(m.init), &info) != 0)
            m.loadAddress = info.dli_fbase;
        return m;
    }();
    return loaded;
}

class ZoziriModuleLoadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module().library, nullptr); }
};

const std::vector<OstinCall> kReleaseInformation = {
    {"OstinSetBuildProgram", std::string("zoziri")},
    {"OstinSetBuildView", std::string(ZOZIRI_BUILD_VIEW)},
    {"OstinSetBuildYear", std::string("2008")},
    {"OstinSetMajorNumber", 8},
    {"OstinSetMinorNumber", 4},
    {"OstinSetPatchNumber", 0},
    {"OstinSetCaptureNumber", 0},
    {"OstinSetBuildNumber", 0},
    {"OstinSetExternalReleaseName", std::string("8.4")},
    {"OstinSetExternalReleaseNameAndNumber", std::string("8.4")},
};

TEST_F(ZoziriModuleLoadTest, LoadRegistersTheReleaseInformationOnceInOrder)
{
    EXPECT_EQ(module().registeredAtLoad, kReleaseInformation);
    EXPECT_EQ(OstinGetReleaseInfo().buildProgram, "zoziri");
    EXPECT_EQ(OstinGetReleaseInfo().externalReleaseNameAndNumber, "8.4");
}

TEST_F(ZoziriModuleLoadTest, LoadInitialisesWithTheModulesLoadAddress)
{
    ASSERT_NE(module().loadAddress, nullptr);
    EXPECT_EQ(module().handleAtLoad, module().loadAddress);
    EXPECT_EQ(module().resourceHandle(), module().loadAddress);
    EXPECT_EQ(module().initLibraries(), 0);
}

TEST_F(ZoziriModuleLoadTest, InitCounterDecidesAloneWhetherReleaseInformationIsRegistered)
{
    const LoadedModule& m = module();
    const std::size_t registered = OstinGetCallRecord().size();
    const char otherHandle = 0;

    // The load's own init left the counter at 1.
    EXPECT_EQ(m.init(&otherHandle), 0);
    EXPECT_EQ(m.moduleHandle(), &otherHandle);
    EXPECT_EQ(m.resourceHandle(), m.loadAddress);
    EXPECT_EQ(OstinGetCallRecord().size(), registered);

    // Below zero: the next init finds the counter non-zero and registers nothing.
    m.exit();
    m.exit();
    m.exit();
    EXPECT_EQ(m.init(m.loadAddress), 0);
    EXPECT_EQ(OstinGetCallRecord().size(), registered);

    // Back at zero now, so this one registers the release information again.
    EXPECT_EQ(m.init(m.loadAddress), 0);
    const std::vector<OstinCall> again(OstinGetCallRecord().begin() + static_cast<std::ptrdiff_t>(registered),
                                       OstinGetCallRecord().end());
    EXPECT_EQ(again, kReleaseInformation);
    m.exit();
    EXPECT_EQ(m.moduleHandle(), m.loadAddress);
}

TEST_F(ZoziriModuleLoadTest, VersionRecordHoldsThreePointersThenFiveZeroWords)
{
    static_assert(offsetof(ZoziriVersionInfo, programName) == 0);
    static_assert(offsetof(ZoziriVersionInfo, extraText) == sizeof(void*));
    static_assert(offsetof(ZoziriVersionInfo, versionText) == 2 * sizeof(void*));
    static_assert(offsetof(ZoziriVersionInfo, reserved) == 3 * sizeof(void*));
    static_assert(sizeof(ZoziriVersionInfo::reserved) == 5 * sizeof(std::uint32_t));

    const ZoziriVersionInfo info = module().versionInfo();
    EXPECT_STREQ(info.programName, "zoziri");
    EXPECT_STREQ(info.extraText, "");
    EXPECT_STREQ(info.versionText, "0");
    for (std::uint32_t word : info.reserved)
        EXPECT_EQ(word, 0u);
    EXPECT_EQ(module().versionInfo().programName, info.programName);
}

TEST_F(ZoziriModuleLoadTest, ExtensionDllJoinsTheChainOncePerModuleStateAndMakesResourcesVisible)
{
    AFX_MODULE_STATE state;
    AFX_MODULE_STATE* previous = AfxSetModuleState(&state);

    EXPECT_FALSE(mfc::loadString(1070).has_value());
    EXPECT_EQ(mfc::findDialogTemplate(102), nullptr);

    CDynLinkLibrary* entry = module().initExtensionDll();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_hModule, module().loadAddress);
    EXPECT_FALSE(entry->m_bSystem);
    EXPECT_EQ(mfc::loadString(1070), "Custom edit control used by hex grid");
    ASSERT_NE(mfc::findDialogTemplate(102), nullptr);
    EXPECT_STREQ(mfc::findDialogTemplate(102)->caption, "Customize RAM Content");

    EXPECT_EQ(module().initExtensionDll(), nullptr);
    EXPECT_EQ(state.m_libraryList, std::vector<CDynLinkLibrary*>{entry});

    // Another module state gets an entry of its own.
    AFX_MODULE_STATE other;
    AfxSetModuleState(&other);
    EXPECT_NE(module().initExtensionDll(), nullptr);
    EXPECT_EQ(state.m_libraryList.size(), 1u);

    AfxSetModuleState(previous);
}

std::vector<int> controlIds(const mfc::DialogTemplate& dialog)
{
    std::vector<int> ids;
    for (const mfc::ControlTemplate& control : dialog.controls)
        ids.push_back(control.id);
    return ids;
}

const mfc::ControlTemplate& control(const mfc::DialogTemplate& dialog, int id)
{
    for (const mfc::ControlTemplate& c : dialog.controls) {
        if (c.id == id)
            return c;
    }
    throw std::invalid_argument("no control " + std::to_string(id));
}

void collectCommands(std::span<const mfc::MenuItemTemplate> items, std::vector<int>& commands)
{
    for (const mfc::MenuItemTemplate& item : items) {
        if (item.commandId != 0)
            commands.push_back(item.commandId);
        collectCommands(item.popup, commands);
    }
}

// Template order is tab order, and the dialogs bind their members by these ids.
TEST_F(ZoziriModuleLoadTest, ResourcesCarryTheTemplatesInTemplateOrder)
{
    AFX_MODULE_STATE state;
    AFX_MODULE_STATE* previous = AfxSetModuleState(&state);
    ASSERT_NE(module().initExtensionDll(), nullptr);

    const mfc::DialogTemplate* editor = mfc::findDialogTemplate(102);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cx, 303);
    // Taller than the original by the status line and the word inspector below the grid.
    EXPECT_EQ(editor->cy, 423);
    EXPECT_EQ(controlIds(*editor),
              (std::vector<int>{1006, 1001, 1052, 1007, 1002, 1008, 1003, 1036, 1034, 1037, 1035, 1054,
                                1010, 1005, 1021, 1063, 1014, 1017, 1015, 1020, 1028, 1027, 1071, 1072,
                                1073, 1074, 1075, 1076, 1077, 1009, 1018, 1004, 1013, 1011, 1065, 1066,
                                1067, 1068, 1058, 1012, 1016}));
    for (int inspector : {1073, 1075, 1077})
        EXPECT_TRUE(control(*editor, inspector).style & mfc::StyleReadOnly) << inspector;
    for (int hidden : {1006, 1001, 1054, 1065})
        EXPECT_TRUE(control(*editor, hidden).style & mfc::StyleHidden) << hidden;
    EXPECT_TRUE(control(*editor, 1001).style & mfc::StyleDisabled);
    EXPECT_TRUE(control(*editor, 1002).style & mfc::StyleNoTabStop);
    EXPECT_FALSE(control(*editor, 1013).style & mfc::StyleDefPushButton);
    for (int grid : {1028, 1027}) {
        EXPECT_EQ(control(*editor, grid).kind, mfc::ControlKind::Custom);
        EXPECT_STREQ(control(*editor, grid).className, "GXWND");
    }
    const mfc::ControlTemplate& defaultData = control(*editor, 1018);
    EXPECT_EQ((std::vector<int>{defaultData.x, defaultData.y, defaultData.cx, defaultData.cy}),
              (std::vector<int>{104, 349, 168, 14}));

    const mfc::DialogTemplate* exporter = mfc::findDialogTemplate(134);
    ASSERT_NE(exporter, nullptr);
    EXPECT_STREQ(exporter->caption, "Export Content");
    EXPECT_EQ(controlIds(*exporter),
              (std::vector<int>{1039, 1042, 1044, 1046, 1110, 1111, 1038, 1036, 1043, 1040, 1051, 1041, 1030, 1011}));
    EXPECT_TRUE(control(*exporter, 1030).style & mfc::StyleDefPushButton);
    EXPECT_TRUE(control(*exporter, 1041).style & mfc::StyleReadOnly);

    const mfc::DialogTemplate* existingData = mfc::findDialogTemplate(135);
    ASSERT_NE(existingData, nullptr);
    EXPECT_STREQ(existingData->caption, "Dialog");
    EXPECT_TRUE(control(*existingData, 1055).style & mfc::StyleDefPushButton);
    EXPECT_STREQ(control(*existingData, 1057).text, "C&lear");

    const mfc::MenuTemplate* menu = mfc::findMenu(130);
    ASSERT_NE(menu, nullptr);
    std::vector<int> commands;
    collectCommands(menu->items, commands);
    EXPECT_EQ(commands, (std::vector<int>{32789, 32782, 32810, 32811, 32812, 32813, 32814, 32785, 32784, 32790, 32791, 32792, 32793, 32794, 32795, 32796, 32797,
                                          32798, 32799, 32800, 32786, 32777, 32778, 32779, 32780,
                                          32781}));
    EXPECT_EQ(mfc::findIcon(128), nullptr) << "the module carries no icon of its own";

    AfxSetModuleState(previous);
}

} // namespace
