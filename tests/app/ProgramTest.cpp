// The built zoziri-host as a script runs it: output, messages and exit statuses.

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include "HostProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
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

// The loader's own account of every library it loads: a batch command loads the C library
// alone, as the program carries the rest it needs; only the module's commands bring in the
// window system's. (Under the sanitizers the program takes the shared libraries.)
TEST(Program, BatchCommandsLoadTheCLibraryAlone)
{
    ContentFileTest::ScratchDir dir;
    const std::string in = quoted(dir.write("in.hex", ContentFileTest::ihex(0, 0, {7})));
    const auto loaded = [](const std::string& arguments) {
        const Result run = runShellCommand("LD_DEBUG=files " + program() + " " + arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(run.status, 0) << arguments;
        std::set<std::string> libraries;
        constexpr std::string_view kFile = ":\tfile=";
        for (std::size_t at = run.output.find(kFile); at != std::string::npos; at = run.output.find(kFile, at + 1)) {
            const std::size_t name = at + kFile.size();
            libraries.insert(std::filesystem::path(run.output.substr(name, run.output.find(' ', name) - name)).filename());
        }
        EXPECT_FALSE(libraries.empty()) << "the loader told nothing: " << run.output;
        return libraries;
    };
    const auto loadsQt = [](const std::set<std::string>& libraries) {
        return std::any_of(libraries.begin(), libraries.end(),
                           [](const std::string& library) { return library.starts_with("libQt6"); });
    };
    for (const std::string& arguments :
         {"convert " + in + " " + quoted(dir.path("out.s")) + " --ram 16x8", "info " + in,
          "compare " + in + " " + in + " --ram 16x8", std::string("--help")}) {
        const std::set<std::string> libraries = loaded(arguments);
        EXPECT_FALSE(loadsQt(libraries)) << arguments;
#ifndef __SANITIZE_ADDRESS__
        EXPECT_EQ(libraries, std::set<std::string>{"libc.so.6"}) << arguments;
#endif
    }
    EXPECT_TRUE(loadsQt(loaded("--version")));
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
        {run("convert " + in + " - --format elf"), 2,
         "zoziri-host: --format: 'elf' names no format: use hex, ihex, ihx, s, srec, s19, s28, s37, mot, mem, bin, mif, coe, memb or hexw\n", ""},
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

struct OwnedOutCase {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    int status;
    std::string says;   // empty: nothing
    bool written;
};

// OUT as the user meets it in shared folders, the program run as that user (a privileged
// test hands the files over and runs it through setpriv). The user may not write a read-only
// file or another's private one: refused before IN is read (IN is broken). A colleague's
// group-writable file keeps its owner, group and set-group-id bit, and its inode.
TEST(Program, AnOutThatIsNotTheUsersToReplaceIsRefusedOrWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other owners are made by a privileged test only";
    if (!hostProgramRunsAsNobody())
        GTEST_SKIP() << "the program's folder is closed to other users";
    ContentFileTest::ScratchDir dir;
    ::chmod(dir.path("").c_str(), 0777);
    const std::string in = dir.write("in.hex", ContentFileTest::ihex(0, 0, {7}));
    const std::string broken = dir.write("broken.hex", ":0100000007F9\n");
    const std::string asUser = asUserInProjectGroup();
    const std::vector<OwnedOutCase> cases = {
        {"read_only", kUser, kUser, 0444, 1, ": cannot write it: Permission denied\n", false},
        {"private_of_another", kColleague, kColleague, 0600, 1, ": cannot write it: Permission denied\n", false},
        {"shared_of_a_colleague", kColleague, kProjectGroup, 02664, 0, "", true},
        {"own", kUser, kUser, 0640, 0, "", true},
        // The system clears a set-user-id bit on a write: it is given once the file is written.
        {"own_set_user_id", kUser, kUser, 04755, 0, "", true},
    };
    for (const OwnedOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.write("out.hex", "old\n");
        ASSERT_EQ(::chown(out.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
        struct stat before {};
        ::stat(out.c_str(), &before);
        const Result result = runShellCommand(asUser + program() + " convert " + quoted(c.written ? in : broken) + " "
                                              + quoted(out) + " --ram 4x8");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output, c.says.empty() ? "" : "zoziri-host: " + out + c.says);
        struct stat after {};
        ::stat(out.c_str(), &after);
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(ContentFileTest::readText(out).substr(0, 4), c.written ? ":040" : "old\n");
        EXPECT_EQ(dir.names().size(), 3u);
        if (c.owner != kUser) {
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        ::unlink(out.c_str());
    }
}

TEST(Program, AnOutWithOtherHardLinksIsReplacedAndTheUserIsTold)
{
    ContentFileTest::ScratchDir dir;
    const std::string in = dir.write("in.hex", ContentFileTest::ihex(0, 0, {7}));
    const std::string out = dir.write("out.hex", "old\n");
    ASSERT_EQ(::link(out.c_str(), dir.path("other.hex").c_str()), 0);
    const Result result = runHostProgram("convert " + quoted(in) + " " + quoted(out) + " --ram 4x8");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              "zoziri-host: note: " + out + " is a new file now; its 1 other hard link keeps the old content\n");
    EXPECT_EQ(ContentFileTest::readText(dir.path("other.hex")), "old\n");
    EXPECT_NE(ContentFileTest::readText(out), "old\n");
    // Without other links, nothing to tell.
    EXPECT_EQ(runHostProgram("convert " + quoted(in) + " " + quoted(out) + " --ram 4x8").output, "");
}

// Records after the end record stay unread, as the peers leave them, and the user is told
// where they start; from a pipe without end the reader stops at the first of them.
TEST(Program, LinesAfterTheEndRecordAreIgnoredWithAWarning)
{
    ContentFileTest::ScratchDir dir;
    const std::string in = dir.write("in.hex", ContentFileTest::ihex(0, 0, {7}) + ContentFileTest::ihexEnd() + "\n  \n"
                                                  + ContentFileTest::ihex(1, 0, {8}));
    const std::string out = dir.path("out.mem");
    const std::string warning = "zoziri-host: warning: " + in + ": line 5 and after follow the end record and are ignored\n";
    const Result convert = runHostProgram("convert " + quoted(in) + " " + quoted(out) + " --ram 4x8");
    EXPECT_EQ(convert.status, 0);
    EXPECT_EQ(convert.output, warning);
    EXPECT_EQ(ContentFileTest::readText(out), "07\n00\n00\n00\n");
    const Result info = runHostProgram("info " + quoted(in) + " --ram 4x8 2>&1 >/dev/null");
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.output, warning);
    const std::string summary = runHostProgram("info " + quoted(in) + " --ram 4x8 2>/dev/null").output;
    EXPECT_EQ(summary.substr(0, summary.find('\n')), in + ": Intel-Hex, 2 lines");
    const Result endless = runShellCommand("{ printf ':0100000007F8\\n:00000001FF\\n'; yes ':0100010008F6'; } | "
                                           + hostProgramCommand() + " convert - " + quoted(out) + " --ram 4x8");
    EXPECT_EQ(endless.status, 0);
    EXPECT_EQ(endless.output,
              "zoziri-host: warning: standard input: line 3 and after follow the end record and are ignored\n");
    // An end record as the last line: nothing to tell.
    const std::string whole = dir.write("whole.hex", ContentFileTest::ihex(0, 0, {7}) + ContentFileTest::ihexEnd() + "\n");
    EXPECT_EQ(runHostProgram("convert " + quoted(whole) + " " + quoted(out) + " --ram 4x8").output, "");
}

// A name is printed with its control characters and the bytes that are no UTF-8 escaped;
// UTF-8 text stays as it is.
TEST(Program, NamesReachTheTerminalEscaped)
{
    ContentFileTest::ScratchDir dir;
    const std::string name = "a\x1b]0;title\x07\nb\xff\xc2\x9b\xc3\xa9.hex";
    const std::string bad = dir.write(name, ":0100000007F9\n");
    const std::string shown = dir.path("a\\x1b]0;title\\a\\nb\\xff\\xc2\\x9b\xc3\xa9.hex");
    const Result convert = runHostProgram("convert " + quoted(bad) + " " + quoted(dir.path("out.mem")));
    EXPECT_EQ(convert.output, "zoziri-host: " + shown + ", line 1: bad checksum 0xF9, 0xF8 expected\n");
    const Result format = runHostProgram("convert " + quoted(bad) + " " + quoted(dir.path("out\t.x")));
    EXPECT_EQ(format.output, "zoziri-host: cannot tell the format of " + dir.path("out\\t.x")
                                 + " from its extension: use .hex, .ihex, .ihx, .s, .srec, .s19, .s28, .s37, .mot, .mem, .bin, .mif or .coe, "
                                   "or name it with --format\n");
    const std::string good = dir.write("\x1b.hex", ContentFileTest::ihex(0, 0, {7}));
    const Result info = runHostProgram("info " + quoted(good));
    EXPECT_EQ(info.output.substr(0, info.output.find(':', dir.path("").size())), dir.path("\\x1b.hex"));
}

// A program's start address goes through convert into every format with a place for it, as
// its file gave it, and info tells it; a format without one gets the content and a warning.
TEST(Program, AStartAddressIsKeptThroughConvertAndToldByInfo)
{
    using ContentFileTest::ihex;
    using ContentFileTest::srec;
    ContentFileTest::ScratchDir dir;
    const std::string data = ihex(0, 0, {7});
    const std::string end = ContentFileTest::ihexEnd();
    struct Case {
        const char* in;
        std::string text;
        const char* out;
        std::string written; // OUT's text
        std::string told;    // by info, after the records
        std::string warning;
    };
    // The header names OUT's file.
    const std::string header = srec('0', 0, {'o', 'u', 't'});
    const std::string dropped = "zoziri-host: warning: " + dir.path("out.mem")
                                + ": the start address 0x80000010 is dropped: a Verilog Memory file has no place for it\n";
    const std::vector<Case> cases = {
        {"linear.hex", data + ihex(0, 5, {0x80, 0, 0, 0x10}) + end, "out.hex",
         ihex(0, 0, {7, 0, 0, 0}) + ihex(0, 5, {0x80, 0, 0, 0x10}) + end, "0x80000010", ""},
        {"segment.hex", data + ihex(0, 3, {0x10, 0, 0, 0x20}) + end, "out.hex",
         ihex(0, 0, {7, 0, 0, 0}) + ihex(0, 3, {0x10, 0, 0, 0x20}) + end, "0x1000:0x0020", ""},
        {"s9.s", srec('1', 0, {7}) + srec('9', 0x1000), "out.s",
         header + srec('1', 0, {7, 0, 0, 0}) + srec('5', 1) + srec('9', 0x1000), "0x00001000", ""},
        {"linear_to_s.hex", data + ihex(0, 5, {0x80, 0, 0, 0x10}) + end, "out.s",
         header + srec('1', 0, {7, 0, 0, 0}) + srec('5', 1) + srec('7', 0x80000010), "0x80000010", ""},
        {"linear_to_mem.hex", data + ihex(0, 5, {0x80, 0, 0, 0x10}) + end, "out.mem", "07\n00\n00\n00\n", "0x80000010",
         dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string in = dir.write(c.in, c.text);
        const std::string out = dir.path(c.out);
        const Result convert = runHostProgram("convert " + quoted(in) + " " + quoted(out) + " --ram 4x8");
        EXPECT_EQ(convert.status, 0);
        EXPECT_EQ(convert.output, c.warning);
        EXPECT_EQ(ContentFileTest::readText(out), c.written);
        const Result info = runHostProgram("info " + quoted(in) + " --ram 4x8");
        EXPECT_NE(info.output.find("\nstart address: " + c.told + "\n"), std::string::npos) << info.output;
    }
}

// A record whose bytes run past 0xFFFFFFFF would wrap round to address 0: refused, naming its
// line, and OUT is not written.
TEST(Program, RecordsRunningPastTheLastAddressAreRefusedNamingTheLine)
{
    ContentFileTest::ScratchDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"s3.s", ContentFileTest::srec('3', 0xFFFFFFFE, {1, 2, 3, 4}),
         "line 1: the record's 4 bytes from address 0xFFFFFFFE run past 0xFFFFFFFF"},
        {"linear.hex", ContentFileTest::ihex(0, 4, {0xFF, 0xFF}) + ContentFileTest::ihex(0xFFF8, 0, std::vector<std::uint8_t>(16, 7)),
         "line 2: the record's 16 bytes from address 0xFFFFFFF8 run past 0xFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.write(c.name, c.text);
        const std::string says = "zoziri-host: " + in + ", " + c.says + ", the highest address of a file\n";
        const Result info = runHostProgram("info " + quoted(in) + " --base 0xFFFFFF00 --ram 256x8");
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.output, says);
        const Result convert =
            runHostProgram("convert " + quoted(in) + " " + quoted(dir.path("out.bin")) + " --base 0xFFFFFF00 --ram 256x8");
        EXPECT_EQ(convert.output, says);
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.bin")));
    }
}

// A process limit that lets the program start no thread: the work it would hand to one is
// done on its own thread, and the file is written whole, both where its slices would be
// encoded on several threads and where one thread would hand its buffers to a writing one.
TEST(Program, AProcessThatCanStartNoThreadStillWritesItsFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the leak checker starts a thread of its own at exit";
#endif
    // The limit binds no privileged user: a privileged test runs the program as nobody.
    const bool privileged = ::geteuid() == 0;
    if (privileged && !hostProgramRunsAsNobody())
        GTEST_SKIP() << "the program's folder is closed to other users";
    ContentFileTest::ScratchDir dir;
    ::chmod(dir.path("").c_str(), 0777);
    const std::string in = quoted(dir.write("in.hex", ContentFileTest::ihex(0, 0, {7})));
    const std::string ram = " --ram 1048575x32";
    ASSERT_EQ(runHostProgram("convert " + in + " " + quoted(dir.path("free.hex")) + ram).status, 0);
    const std::string user = privileged ? asUserInProjectGroup() : "";
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit runs on a thread of its own, which the limit forbids too.
    const std::string sanitizer = "ASAN_OPTIONS=detect_leaks=0 ";
#else
    const std::string sanitizer;
#endif
    for (const std::string threads : {"", "ZOZIRI_THREADS=1 "}) {
        SCOPED_TRACE(threads.empty() ? "slices" : "one thread");
        const Result limited = runShellCommand(user + "env " + threads + sanitizer + "prlimit --nproc=1 "
                                               + program() + " convert " + in + " " + quoted(dir.path("limited.hex")) + ram);
        EXPECT_EQ(limited.status, 0) << limited.output;
        EXPECT_EQ(limited.output, "");
        EXPECT_TRUE(ContentFileTest::readText(dir.path("limited.hex")) == ContentFileTest::readText(dir.path("free.hex")));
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
    const struct {
        std::string command;
        int status; // compare's trouble is 2, as cmp's is
    } cases[] = {{"convert '" + in + "' '" + out + "'" + largest, 1},
                 {"info '" + in + "'" + largest, 1},
                 {"compare '" + in + "' '" + in + "'" + largest, 2},
                 {"edit '" + in + "' --screenshot '" + dir.path("shot.png") + "'" + largest, 1}};
    for (const auto& [command, status] : cases) {
        SCOPED_TRACE(command);
        // 48 MB of private memory: the program runs, the RAM's 75 MB do not fit.
        const Result result = runHostProgram(command, "ulimit -d 48000; ");
        EXPECT_EQ(result.status, status);
        EXPECT_NE(result.output.find("zoziri-host: not enough memory\n"), std::string::npos) << result.output;
        EXPECT_TRUE(ContentFileTest::readText(out) == "old\n");
        EXPECT_TRUE(ContentFileTest::readText(in) == pages);
        EXPECT_EQ(dir.names().size(), 2u);
    }
#endif
}

} // namespace
} // namespace ZoziriHost
