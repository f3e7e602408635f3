// The built zoziri-host as a script runs it: output, messages and exit statuses.

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include "HostProgramRun.h"

#include <gtest/gtest.h>


namespace ZoziriHost {
namespace {

using Result = HostProgramResult;

TEST(Program, VersionAndHelp)
{
    EXPECT_EQ(runHostProgram("--version").output, "zoziri-host 8.4\n");
    const Result help = runHostProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("zoziri-host convert IN OUT"), std::string::npos);
}

TEST(Program, ExitStatusTellsSuccessFailedFileAndBadArguments)
{
    ContentFileTest::ScratchDir dir;
    const std::string good = dir.write("good.hex", ContentFileTest::ihex(0, 0, {7}));
    const std::string bad = dir.write("bad.hex", ":01000000070\n");

    EXPECT_EQ(runHostProgram("convert '" + good + "' '" + dir.path("out.mem") + "'").status, 0);
    EXPECT_EQ(ContentFileTest::readText(dir.path("out.mem")).substr(0, 6), "07\n00\n");

    const Result failed = runHostProgram("convert '" + bad + "' '" + dir.path("out.mem") + "'");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "zoziri-host: " + bad + ", line 1: odd number of hexadecimal digits\n");

    const Result usage = runHostProgram("convert '" + good + "'");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.output, "zoziri-host: convert takes IN and OUT\nTry 'zoziri-host --help'.\n");
    EXPECT_EQ(runHostProgram("info '" + good + "' --ram 16x8/4x16").status, 2);
    EXPECT_EQ(runHostProgram("info '" + good + "'").status, 0);
}

} // namespace
} // namespace ZoziriHost
