/*
 * Tests how resources are found by id through the modules of the current module state. Each module
 * registers a constant set of dialogs, menus, strings and icons under its handle, but a library's
 * set stays invisible to the lookups until a CDynLinkLibrary for it is linked into the current
 * AFX_MODULE_STATE. The lookups ask the application first, then the libraries in list order. The
 * fixture swaps in a state of its own and swaps the old one back, and the last tests check states
 * and module handles directly.
 */
#include "DynLinkLibrary.h"
#include "ExtensionModule.h"
#include "ModuleState.h"
#include "ResourceChain.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Handles only need to be distinct addresses here.
const char applicationModule = 0;
// Its address also goes through dladdr in ModuleHandleTest, so it has to be an object inside the
// test binary and not an arbitrary number.
const char firstLibrary = 0;
const char secondLibrary = 0;

constexpr mfc::ControlTemplate kControls[] = {
    {7, mfc::ControlKind::PushButton, "OK", 1, 2, 3, 4, mfc::StyleNone},
};

// Id 10 is also in kFirstDialogs, so the caption that comes back tells which module answered.
constexpr mfc::DialogTemplate kApplicationDialogs[] = {{10, "Application dialog", 100, 50, kControls}};
constexpr mfc::StringResource kApplicationStrings[] = {{1, "application"}};
constexpr mfc::IconResource kApplicationIcons[] = {{128, ":/app/icon.png"}};
constexpr mfc::ResourceSet kApplication{kApplicationDialogs, {}, kApplicationStrings, kApplicationIcons};

constexpr mfc::DialogTemplate kFirstDialogs[] = {{10, "Shadowed by the application", 1, 1, {}},
                                                 {20, "First library dialog", 1, 1, {}}};
constexpr mfc::StringResource kFirstStrings[] = {{2, "first"}};
constexpr mfc::MenuItemTemplate kItems[] = {{"&Item", 5}};
constexpr mfc::MenuTemplate kFirstMenus[] = {{30, kItems}};
constexpr mfc::ResourceSet kFirst{kFirstDialogs, kFirstMenus, kFirstStrings, {}};

// Id 2 is in both libraries and id 3 in this one alone: one shows the order of the chain, the
// other that the search goes on past the first library.
constexpr mfc::StringResource kSecondStrings[] = {{2, "second"}, {3, "only second"}};
constexpr mfc::ResourceSet kSecond{{}, {}, kSecondStrings, {}};

// Each test works in a module state of its own, which it leaves again.
class ResourceChainTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Initialising the records links nothing, so each test starts with an empty list and
        // creates the entries it needs.
        m_previous = AfxSetModuleState(&m_state);
        mfc::registerResources(&firstLibrary, kFirst);
        mfc::registerResources(&secondLibrary, kSecond);
        AfxInitExtensionModule(m_firstRecord, &firstLibrary);
        AfxInitExtensionModule(m_secondRecord, &secondLibrary);
    }

    void TearDown() override
    {
        AfxSetModuleState(m_previous);
        // The registrations are not held by the fixture, so they are taken back by handle; the
        // application's too, though a single test registers it.
        mfc::unregisterResources(&firstLibrary);
        mfc::unregisterResources(&secondLibrary);
        mfc::unregisterResources(&applicationModule);
    }

    AFX_MODULE_STATE m_state;
    AFX_MODULE_STATE* m_previous = nullptr;
    AFX_EXTENSION_MODULE m_firstRecord;
    AFX_EXTENSION_MODULE m_secondRecord;
};

TEST_F(ResourceChainTest, RegisteredResourcesAreFoundOnlyOnceTheirModuleIsOnTheChain)
{
    EXPECT_EQ(mfc::findDialogTemplate(20), nullptr);
    EXPECT_FALSE(mfc::loadString(2).has_value());
    EXPECT_EQ(mfc::findMenu(30), nullptr);

    // The pointer is not kept: the constructor links the entry into the current state's list,
    // where the lookups find it.
    new CDynLinkLibrary(m_firstRecord);

    ASSERT_NE(mfc::findDialogTemplate(20), nullptr);
    EXPECT_STREQ(mfc::findDialogTemplate(20)->caption, "First library dialog");
    EXPECT_EQ(mfc::loadString(2), "first");
    ASSERT_NE(mfc::findMenu(30), nullptr);
    EXPECT_EQ(mfc::findMenu(30)->items[0].commandId, 5);
    EXPECT_FALSE(mfc::loadString(99).has_value());
    EXPECT_EQ(mfc::findIcon(128), nullptr);
}

TEST_F(ResourceChainTest, ApplicationComesFirstThenTheChainInOrder)
{
    new CDynLinkLibrary(m_firstRecord);
    new CDynLinkLibrary(m_secondRecord);
    // Registered after both libraries, yet it is asked first: dialog 10 is the application's.
    mfc::registerApplication(&applicationModule, kApplication);

    EXPECT_EQ(AfxGetInstanceHandle(), &applicationModule);
    EXPECT_EQ(AfxGetResourceHandle(), &applicationModule);
    EXPECT_STREQ(mfc::findDialogTemplate(10)->caption, "Application dialog");
    EXPECT_EQ(mfc::loadString(2), "first");
    EXPECT_EQ(mfc::loadString(3), "only second");
    EXPECT_EQ(mfc::loadString(1), "application");
    ASSERT_NE(mfc::findIcon(128), nullptr);
    EXPECT_STREQ(mfc::findIcon(128)->qtResourcePath, ":/app/icon.png");

    // Without the first library's set, id 2 falls through to the second library.
    mfc::unregisterResources(&firstLibrary);
    EXPECT_EQ(mfc::loadString(2), "second");
}

TEST_F(ResourceChainTest, EntriesLinkIntoTheCurrentStateAndUnlinkWhenDeleted)
{
    auto* first = new CDynLinkLibrary(m_firstRecord, FALSE);
    auto* second = new CDynLinkLibrary(m_secondRecord, TRUE);
    EXPECT_EQ(m_state.m_libraryList, (std::vector<CDynLinkLibrary*>{first, second}));
    EXPECT_EQ(first->m_hModule, &firstLibrary);
    EXPECT_EQ(first->m_hResource, &firstLibrary);
    EXPECT_FALSE(first->m_bSystem);
    EXPECT_TRUE(second->m_bSystem);

    delete first;
    EXPECT_EQ(m_state.m_libraryList, (std::vector<CDynLinkLibrary*>{second}));
}

TEST_F(ResourceChainTest, TerminationRemovesTheModulesEntriesOrAll)
{
    new CDynLinkLibrary(m_firstRecord);
    new CDynLinkLibrary(m_secondRecord);
    new CDynLinkLibrary(m_firstRecord);

    // FALSE removes the entries of this record's module, here the first and the third, and leaves
    // the second library's.
    AfxTermExtensionModule(m_firstRecord, FALSE);
    ASSERT_EQ(m_state.m_libraryList.size(), 1u);
    EXPECT_EQ(m_state.m_libraryList[0]->m_hModule, &secondLibrary);

    AFX_EXTENSION_MODULE neverInitialised;
    // A record that was never initialised removes nothing, even when TRUE asks for all entries.
    AfxTermExtensionModule(neverInitialised, TRUE);
    EXPECT_EQ(m_state.m_libraryList.size(), 1u);

    AfxTermExtensionModule(m_firstRecord, TRUE);
    EXPECT_TRUE(m_state.m_libraryList.empty());
}

TEST_F(ResourceChainTest, InitialisationNeedsAHandleAndKeepsTheFirst)
{
    AFX_EXTENSION_MODULE record;
    EXPECT_FALSE(AfxInitExtensionModule(record, nullptr));
    EXPECT_FALSE(record.bInitialized);

    EXPECT_TRUE(AfxInitExtensionModule(record, &firstLibrary));
    // A second initialisation reports success but leaves the first handle in the record.
    EXPECT_TRUE(AfxInitExtensionModule(record, &secondLibrary));
    EXPECT_EQ(record.hModule, &firstLibrary);
    EXPECT_EQ(record.hResource, &firstLibrary);
}

TEST(ModuleStateTest, AStateThatGoesAwayTakesItsEntriesAndStopsBeingCurrent)
{
    AFX_MODULE_STATE* application = AfxGetModuleState();
    AFX_EXTENSION_MODULE record;
    AfxInitExtensionModule(record, &firstLibrary);
    {
        // The inner scope ends the state's life while it is current; afterwards the application's
        // state has to be current again.
        AFX_MODULE_STATE local;
        AfxSetModuleState(&local);
        new CDynLinkLibrary(record);
        EXPECT_EQ(local.m_libraryList.size(), 1u);
        EXPECT_TRUE(application->m_libraryList.empty());
    }
    EXPECT_EQ(AfxGetModuleState(), application);
    EXPECT_EQ(AfxSetModuleState(nullptr), application);
}

TEST(ModuleHandleTest, IsTheLoadAddressOfTheModuleHoldingTheAddress)
{
    Dl_info self{};
    ASSERT_NE(dladdr(&firstLibrary, &self), 0);
    EXPECT_EQ(mfc::moduleHandleOf(&firstLibrary), self.dli_fbase);
    EXPECT_EQ(mfc::moduleHandleOf(&secondLibrary), self.dli_fbase);

    // A function from the platform library has another load address than the test binary, so the
    // handle must differ from self.dli_fbase.
    const HINSTANCE platformLibrary = mfc::moduleHandleOf(reinterpret_cast<const void*>(&AfxGetModuleState));
    EXPECT_NE(platformLibrary, nullptr);
    EXPECT_NE(platformLibrary, self.dli_fbase);
    EXPECT_EQ(mfc::moduleHandleOf(nullptr), nullptr);
}

} // namespace
