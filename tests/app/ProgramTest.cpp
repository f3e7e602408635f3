// The built zoziri-host as a script runs it: output, messages and exit statuses.

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include "HostProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ZoziriHost {
namespace {

using Result = HostProgramResult;

TEST(Program, VersionTellsTheReleaseTheModuleRegistered)
{
    const Result version = runHostProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "zoziri-host with zoziri 8.4 (release 8.4.0, capture 0, build 0; built from "
                                  + std::string(ZOZIRI_BUILD_VIEW) + ", 2008)\n");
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

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string program()
{
    return hostProgramCommand();
}

// Standard input and output, a pipe, a process substitution and a FIFO: each read once from
// its start, and the output named by --format where it has no extension.
TEST(Program, StandardStreamsPipesAndFifosAreFilesToo)
{
    ContentFileTest::ScratchDir dir;
    const std::string in = quoted(dir.write("in.hex", "\n" + ContentFileTest::ihex(0, 0, {7, 8}) + ":00000001FF\n"));
    const std::string bad = quoted(dir.write("bad.hex", "\n\n:0100000007F9\n"));
    const std::string out = quoted(dir.path("out.mem"));
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    const std::string words = "07\n08\n00\n00\n";
    // The program with its arguments, on a RAM of 4 x 8.
    const auto run = [](const std::string& arguments) { return program() + " " + arguments + " --ram 4x8"; };
    struct Case {
        std::string command; // run by sh
        int status;
        std::string output;  // standard output and error
        std::string outMem;  // out.mem afterwards; empty: not written
    };
    const std::vector<Case> cases = {
        {"cat " + in + " | " + run("convert - " + out), 0, "", words},
        {"cat " + in + " | " + run("convert /dev/stdin " + out), 0, "", words},
        {"bash -c \"" + run("convert <(cat " + in + ") " + out) + "\"", 0, "", words},
        // A writer that nobody reads gives up, so that a failing reader cannot hang the test.
        {"timeout 10 sh -c 'cat " + in + " > " + quoted(dir.path("fifo")) + "' & "
             + run("convert " + quoted(dir.path("fifo")) + " " + out),
         0, "", words},
        {run("convert " + in + " - --format mem"), 0, words, ""},
        {"cat " + in + " | " + program() + " convert - - --format S19 --ram 2x8", 0,
         ContentFileTest::srec('0', 0) + ContentFileTest::srec('1', 0, {7, 8}) + ContentFileTest::srec('5', 1)
             + ContentFileTest::srec('9', 0),
         ""},
        {run("info -") + " < " + in, 0,
         "standard input: Intel-Hex, 3 lines\nrecords: 1 data, 1 end\nbytes: 2 in 1 range: 0x0-0x1\n"
         "write port (4 x 8): 2 words in 1 range: 0-1\n",
         ""},
        {run("convert - " + out) + " < " + bad, 1,
         "zoziri-host: standard input, line 3: bad checksum 0xF9, 0xF8 expected\n", ""},
        {run("convert " + in + " -"), 2,
         "zoziri-host: standard output has no extension to tell its format: name it with --format\n", ""},
        {run("convert " + in + " - --format bin"), 2,
         "zoziri-host: --format: 'bin' names no format: use hex, ihex, s, srec, s19, s28, s37, mot or mem\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(dir.path("out.mem"));
        const Result result = runShellCommand(c.command);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(ContentFileTest::readText(dir.path("out.mem")), c.outMem);
    }
}

// A write stopped by a file-size limit, a pipe nobody reads, a full or closed standard output,
// and a closed standard input: each ends with the reason and 1, and OUT stays as it was.
TEST(Program, WritesThatCannotBeDoneEndWithTheReason)
{
    ContentFileTest::ScratchDir dir;
    const std::string ram = " --ram 100000x8";
    const std::string small = quoted(dir.write("small.hex", ContentFileTest::ihex(0, 0, {7})));
    // 275 KB: more than the limit, and more than a pipe holds.
    ASSERT_EQ(runHostProgram("convert " + small + " " + quoted(dir.path("big.hex")) + ram).status, 0);
    const std::string big = quoted(dir.path("big.hex"));
    const std::string out = dir.write("out.hex", "old\n");
    struct Case {
        std::string command; // run by sh
        std::string output;
    };
    const std::string status = "; echo exit $? >&2";
    const std::vector<Case> cases = {
        {"ulimit -f 200; " + program() + " convert " + big + " " + quoted(out) + ram + status,
         "zoziri-host: " + out + ": cannot write it: File too large\nexit 1\n"},
        {"{ " + program() + " convert " + big + " - --format hex" + ram + status + "; } | true",
         "zoziri-host: standard output: cannot write it: Broken pipe\nexit 1\n"},
        {program() + " info " + small + " > /dev/full" + status,
         "zoziri-host: standard output: cannot write it: No space left on device\nexit 1\n"},
        {program() + " --help > /dev/full" + status,
         "zoziri-host: standard output: cannot write it: No space left on device\nexit 1\n"},
        {program() + " --version >&-" + status, "zoziri-host: standard output is closed\nexit 1\n"},
        {program() + " info - <&-" + status, "zoziri-host: standard input is closed\nexit 1\n"},
        {program() + " convert - " + quoted(out) + " <&-" + status, "zoziri-host: standard input is closed\nexit 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(runShellCommand(c.command).output, c.output);
        EXPECT_EQ(ContentFileTest::readText(out), "old\n");
        EXPECT_EQ(dir.names().size(), 3u);
    }
}

// The largest RAM, a byte written into each of its 64 KiB pages, in a process allowed too little
// memory for it.
TEST(Program, NotEnoughMemoryIsToldAndChangesNoFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
#else
    std::string pages;
    for (unsigned page = 0; page < 1152; ++page)
        pages += ContentFileTest::ihex(0, 4, {static_cast<std::uint8_t>(page >> 8), static_cast<std::uint8_t>(page)})
                 + ContentFileTest::ihex(0, 0, {7});
    ContentFileTest::ScratchDir dir;
    const std::string in = dir.write("in.hex", pages);
    const std::string out = dir.write("out.hex", "old\n");
    const std::string largest = " --ram 1048575x576";
    for (const std::string& command :
         {"convert '" + in + "' '" + out + "'" + largest, "info '" + in + "'" + largest,
          "edit '" + in + "' --screenshot '" + dir.path("shot.png") + "'" + largest}) {
        SCOPED_TRACE(command);
        // 48 MB of private memory: the program runs, the RAM's 75 MB do not fit.
        const Result result = runHostProgram(command, "ulimit -d 48000; ");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find("zoziri-host: not enough memory\n"), std::string::npos) << result.output;
        EXPECT_TRUE(ContentFileTest::readText(out) == "old\n");
        EXPECT_TRUE(ContentFileTest::readText(in) == pages);
        EXPECT_EQ(dir.names().size(), 2u);
    }
#endif
}

} // namespace
} // namespace ZoziriHost
