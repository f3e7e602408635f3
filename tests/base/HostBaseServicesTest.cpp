// The host's settings, paths and release registration, and the message service in a run
// without any window.

#include "DefSettings.h"
#include "MdbMessages.h"
#include "OstinRelease.h"
#include "SysPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DefSettingsTest, ReadsTheEnvironmentAndNeverCutsAValue)
{
    char buffer[8] = "garbage";
    ::unsetenv("ZOZIRI_TEST_SETTING");
    EXPECT_EQ(DefGetStrFL("ZOZIRI_TEST_SETTING", buffer, sizeof buffer, __FILE__, __LINE__), 1);
    EXPECT_STREQ(buffer, "");

    ::setenv("ZOZIRI_TEST_SETTING", "1234567", 1);
    EXPECT_EQ(DefGetStrFL("ZOZIRI_TEST_SETTING", buffer, sizeof buffer, __FILE__, __LINE__), 0);
    EXPECT_STREQ(buffer, "1234567");

    ::setenv("ZOZIRI_TEST_SETTING", "12345678", 1);
    EXPECT_EQ(DefGetStrFL("ZOZIRI_TEST_SETTING", buffer, sizeof buffer, __FILE__, __LINE__), 2);
    EXPECT_STREQ(buffer, "");

    ::setenv("ZOZIRI_TEST_SETTING", "", 1);
    EXPECT_EQ(DefGetStrFL("ZOZIRI_TEST_SETTING", buffer, sizeof buffer, __FILE__, __LINE__), 1);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(DefGetStrFL(nullptr, buffer, sizeof buffer, __FILE__, __LINE__), 1);
    EXPECT_EQ(DefGetStrFL("ZOZIRI_TEST_SETTING", buffer, 0, __FILE__, __LINE__), 1);
    ::unsetenv("ZOZIRI_TEST_SETTING");
}

TEST(SysPathsTest, CurrentDirectoryNeedsRoomForItsWholeText)
{
    const std::string cwd = fs::current_path().string();
    std::string buffer(cwd.size() + 1, 'x');
    EXPECT_EQ(CwdirGetCurrentDirectory(buffer.data(), static_cast<int>(buffer.size())), 0);
    EXPECT_EQ(std::string(buffer.c_str()), cwd);
    EXPECT_NE(CwdirGetCurrentDirectory(buffer.data(), static_cast<int>(cwd.size())), 0);
}

TEST(SysPathsTest, QualifiedPathPrefixesTheCurrentDirectoryAndChangesNothingElse)
{
    std::string cwd = fs::current_path().string();
    if (cwd.back() != '/')
        cwd += '/';
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"", ""},
        {nullptr, ""},
        {"/abs/./x/../y", "/abs/./x/../y"},
        {"out", cwd + "out"},
        {".", cwd + "."},
        {"a/../b/./c/", cwd + "a/../b/./c/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(SysGetQualifiedPath(c.path), c.expected);
    }
    EXPECT_EQ(SysGetDirChar(), '/');
}

TEST(SysPathsTest, StatTellsNothingFilesAndDirectoriesApart)
{
    const fs::path dir = fs::temp_directory_path() / ("zoziri_stat_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "file.hex") << "12345";

    SysStatRecord record;
    EXPECT_EQ(SysPathStat(dir.c_str(), &record), SysSTAT_EXISTS);
    EXPECT_TRUE(record.attributes & SysATTR_DIRECTORY);

    EXPECT_EQ(SysPathStat((dir / "file.hex").c_str(), &record), SysSTAT_EXISTS);
    EXPECT_FALSE(record.attributes & SysATTR_DIRECTORY);
    EXPECT_EQ(record.size, 5u);

    EXPECT_EQ(SysPathStat((dir / "missing").c_str(), &record), SysSTAT_NOT_FOUND);
    EXPECT_EQ(record.attributes, 0);
    EXPECT_EQ(SysPathStat((dir / "file.hex" / "below").c_str(), nullptr), SysSTAT_NOT_FOUND);
    EXPECT_EQ(SysPathStat("", nullptr), SysSTAT_NOT_FOUND);
    fs::remove_all(dir);
}

TEST(OstinReleaseTest, StoresTheValuesAndRecordsEveryCallInOrder)
{
    const std::size_t before = OstinGetCallRecord().size();
    OstinSetBuildProgram("prog");
    OstinSetMajorNumber(3);
    OstinSetBuildView(nullptr);
    OstinSetMajorNumber(4);

    EXPECT_EQ(OstinGetReleaseInfo().buildProgram, "prog");
    EXPECT_EQ(OstinGetReleaseInfo().buildView, "");
    EXPECT_EQ(OstinGetReleaseInfo().majorNumber, 4);
    const std::vector<OstinCall> recorded(OstinGetCallRecord().begin() + static_cast<std::ptrdiff_t>(before),
                                          OstinGetCallRecord().end());
    const std::vector<OstinCall> expected = {
        {"OstinSetBuildProgram", std::string("prog")},
        {"OstinSetMajorNumber", 3},
        {"OstinSetBuildView", std::string()},
        {"OstinSetMajorNumber", 4},
    };
    EXPECT_EQ(recorded, expected);
}

TEST(MdbWithoutWindowTest, ReportsOnStandardErrorAndTakesTheDefaultAnswer)
{
    const int set = MdbArgSetInit(2);
    MdbArgSetInteger(set, 0, 3);
    MdbArgSetString(set, 1, "\n/out/a.hex");
    testing::internal::CaptureStderr();
    const int answer = MdbQuery(nullptr, set, nullptr, "zoziri", "CONFIRM_OVERWRITE", 2, 205,
                                "The following %d files already exist.%s\n", 0x0514000F, MdbNO, 0, 0, 0, "");
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MdbNO);
    EXPECT_NE(reported.find("CONFIRM_OVERWRITE"), std::string::npos) << reported;
    EXPECT_NE(reported.find("The following 3 files already exist.\n/out/a.hex"), std::string::npos) << reported;
}

} // namespace
