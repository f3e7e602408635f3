// zoziri-host compare as a script runs it: the runs it tells for RAMs of several widths read
// through either port from files of mixed formats, and its exit statuses, those of cmp.

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include "HostProgramRun.h"

#include <gtest/gtest.h>

namespace ZoziriHost {
namespace {

using ContentFileTest::Bytes;
using ContentFileTest::ihex;
using ContentFileTest::ihexEnd;
using ContentFileTest::srec;

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Both files of a case: a name (its extension tells the format to the reader) and its text.
struct ContentFile {
    std::string name;
    std::string text;
};

TEST(CompareCommand, TellsTheRunsOfWordsThatDifferThroughEitherPortAcrossFormats)
{
    const std::string a576(144, 'A');
    const std::string b576 = [] {
        std::string text;
        for (int i = 0; i < 72; ++i)
            text += "AB";
        return text;
    }();
    struct Case {
        const char* name;
        std::string options;
        ContentFile a;
        ContentFile b;
        int status;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"1-bit words: a word in B only", "--ram 64x1", {"a.hex", ihex(5, 0, {1}) + ihexEnd()},
         {"b.mem", "@5\n1\n0\n"}, 1, "06: only in B (1 word)\n1 run, 1 word differs of 64\n"},
        {"7-bit words read as 28 bits", "--ram 16x7/4x28 --through read",
         {"a.s", srec('1', 4, {1, 2, 3, 4}) + srec('9', 0)}, {"b.hex", ihex(4, 0, {1, 2, 3, 5}) + ihexEnd()}, 1,
         "1: 1 word differs (A 4030201, B 5030201)\n1 run, 1 word differs of 4\n"},
        {"7-bit words through the write port: each word its own byte", "--ram 16x7/4x28",
         {"a.s", srec('1', 4, {1, 2, 3, 4}) + srec('9', 0)}, {"b.hex", ihex(4, 0, {1, 2, 3, 5}) + ihexEnd()}, 1,
         "7: 1 word differs (A 04, B 05)\n1 run, 1 word differs of 16\n"},
        {"8-bit words, the same bytes in two formats", "", {"a.hex", ihex(16, 0, {1, 2}) + ihexEnd()},
         {"b.s", srec('1', 16, {1, 2})}, 0, ""},
        {"a written zero is a word in A only", "", {"a.hex", ihex(0, 0, {0, 0, 7}) + ihexEnd()},
         {"b.mem", "@2\n07\n"}, 1, "000-001: only in A (2 words)\n1 run, 2 words differ of 1024\n"},
        {"with --default 0 it is no difference", "--default 0", {"a.hex", ihex(0, 0, {0, 0, 7}) + ihexEnd()},
         {"b.mem", "@2\n07\n"}, 0, ""},
        {"--default gives a word written in part its other bytes", "--default 0x07070707 --through read",
         {"a.hex", ihex(0, 0, {7, 7, 7, 7, 1}) + ihexEnd()}, {"b.mem", "@1\n07070701\n"}, 0, ""},
        {"32-bit words: the first four of a run side by side", "--ram 8x32",
         {"a.hex", ihex(0, 0, ContentFileTest::counting(24)) + ihexEnd()},
         {"b.s", srec('1', 0, Bytes(24, 0xFF))}, 1,
         "0-5: 6 words differ (A 03020100 07060504 0B0A0908 0F0E0D0C .., B FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF ..)\n"
         "1 run, 6 words differ of 8\n"},
        {"576-bit words: one word shown, then only in B", "--ram 4x576", {"a.mem", "@1\n" + a576 + "\n"},
         {"b.hex", ihex(72, 0, Bytes(72, 0xAB)) + ihex(144, 0, {1}) + ihexEnd()}, 1,
         "1: 1 word differs (A " + a576 + ", B " + b576 + ")\n2: only in B (1 word)\n2 runs, 2 words differ of 4\n"},
        {"--max 1 counts the runs it does not tell", "--ram 64x1 --max 1",
         {"a.hex", ihex(0, 0, {1, 0, 1}) + ihexEnd()}, {"b.hex", ihex(0, 0, {0, 0, 0}) + ihexEnd()}, 1,
         "00: 1 word differs (A 1, B 0)\nand 1 more run (--max 0 shows all)\n2 runs, 2 words differ of 64\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFileTest::ScratchDir dir;
        const std::string a = dir.write(c.a.name, c.a.text);
        const std::string b = dir.write(c.b.name, c.b.text);
        const HostProgramResult result = runHostProgram("compare " + quoted(a) + " " + quoted(b) + " " + c.options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.output);
    }
}

// Exit status 2, as cmp's, for everything that is no answer; convert's own messages.
TEST(CompareCommand, TroubleExitsWithTwoNamingTheFileAndLine)
{
    ContentFileTest::ScratchDir dir;
    const std::string good = quoted(dir.write("good.hex", ihex(0, 0, {7}) + ihexEnd()));
    const std::string bad = dir.write("bad.hex", ihex(0, 0, {7}) + ":0100000007F9\n");
    const std::string beyond = quoted(dir.write("beyond.hex", ihex(0x400, 0, {7}) + ihexEnd()));
    struct Case {
        std::string arguments;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"compare " + good + " " + quoted(bad), "zoziri-host: " + bad + ", line 2: bad checksum 0xF9, 0xF8 expected\n"},
        {"compare " + quoted(dir.path("none.hex")) + " " + good,
         "zoziri-host: " + dir.path("none.hex") + ": cannot open it: No such file or directory\n"},
        {"compare " + good + " - < " + quoted(bad),
         "zoziri-host: standard input, line 2: bad checksum 0xF9, 0xF8 expected\n"},
        {"compare " + good + " " + beyond, ""},
        {"compare " + good + " " + good + " --default 0x100",
         "zoziri-host: --default: the word is wider than the port's 8 bits\nTry 'zoziri-host --help'.\n"},
        {"compare " + good + " " + good + " --through read --default 0x01020304",
         "zoziri-host: --default: through the wider port the word must repeat one word of the narrower port\n"
         "Try 'zoziri-host --help'.\n"},
        {"compare " + good, "zoziri-host: compare takes A and B\nTry 'zoziri-host --help'.\n"},
        {"compare " + good + " " + good + " --ram 16x8/4x24", ""},
        // Differences that never reached their reader are no answer either.
        {"compare " + good + " " + beyond + " --ram 2048x8 > /dev/full", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HostProgramResult result = runHostProgram(c.arguments);
        EXPECT_EQ(result.status, 2);
        if (!c.output.empty())
            EXPECT_EQ(result.output, c.output);
        else
            EXPECT_NE(result.output, "");
    }
    const HostProgramResult same = runShellCommand("cat " + good + " | " + hostProgramCommand() + " compare - " + good);
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.output, "");
}

} // namespace
} // namespace ZoziriHost
