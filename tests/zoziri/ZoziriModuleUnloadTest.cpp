// Unloading the module takes its resources off the chain: nothing is left that points into
// the unloaded library.

#include "DynLinkLibrary.h"
#include "ModuleState.h"
#include "ResourceChain.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(ZoziriModuleUnloadTest, UnloadTakesTheModuleOffTheChain)
{
    void* library = dlopen(ZOZIRI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto initExtensionDll = reinterpret_cast<CDynLinkLibrary* (*)()>(dlsym(library, "ZoziriInitExtensionDLL"));
    ASSERT_NE(initExtensionDll, nullptr);
    ASSERT_NE(initExtensionDll(), nullptr);
    ASSERT_TRUE(mfc::loadString(1070).has_value());

    ASSERT_EQ(dlclose(library), 0);
    ASSERT_EQ(dlopen(ZOZIRI_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";

    EXPECT_TRUE(AfxGetModuleState()->m_libraryList.empty());
    EXPECT_FALSE(mfc::loadString(1070).has_value());
    EXPECT_EQ(mfc::findDialogTemplate(102), nullptr);
}

} // namespace
