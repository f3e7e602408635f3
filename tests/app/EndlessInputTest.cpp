// The built zoziri-host reading endless inputs from a pipe, in a child process allowed little
// more memory than the program needs with a small file: what can never end as a content file
// ends with its message as soon as that is known; what could still become one is read with a
// resident size that stays flat until a signal stops it.

#include "ContentFileTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// AddressSanitizer's allocator keeps freed blocks in quarantine, so a program built with it
// grows while it reads on however little it holds: there only the ending is judged. Its
// threads each map stacks of its own as they start, which it cannot do without (it ends the
// program), so that it is given room for those.
// The input read before the resident size is first taken, past the start-up, and then between
// the two sizes taken; less where only the ending is judged, the reading being slower there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kAllocatorHoldsFreedMemory = true;
constexpr long kThreadRoomKiB = 1024 * 1024;
constexpr long long kEarlyBytes = 1ll << 20;
constexpr long long kLaterBytes = 4ll << 20;
#else
constexpr bool kAllocatorHoldsFreedMemory = false;
constexpr long kThreadRoomKiB = 0;
constexpr long long kEarlyBytes = 64ll << 20;
constexpr long long kLaterBytes = 512ll << 20;
#endif

pid_t spawnShell(const std::string& command, int in, int out, int err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : {std::pair{in, STDIN_FILENO}, std::pair{out, STDOUT_FILENO}, std::pair{err, STDERR_FILENO}})
        if (from >= 0)
            posix_spawn_file_actions_adddup2(&actions, from, to);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A line of /proc/PID/FILE as a number after its name ("rchar: 123"); -1 once the process is gone.
long long procNumber(pid_t pid, const std::string& file, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(name + ":"))
            return std::stoll(line.substr(name.size() + 1));
    return -1;
}

// A field of /proc/PID/status in KiB; -1 once the process is gone.
long statusKiB(pid_t pid, const std::string& field)
{
    return static_cast<long>(procNumber(pid, "status", field));
}

// Waits, however busy the machine, until the process has read the bytes given in all;
// false when it ends or reads no further first.
bool waitUntilRead(pid_t pid, long long bytes)
{
    for (auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end;) {
        const long long read = procNumber(pid, "io", "rchar");
        if (read < 0)
            return false;
        if (read >= bytes)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Waits until the process waits for input from a pipe, as it does before its first byte.
bool waitUntilWaitingForInput(pid_t pid)
{
    for (auto end = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < end;) {
        std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
        std::string where;
        if (!std::getline(wchan, where))
            return false;
        if (where.find("pipe_read") != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The exit status, or -1 when the process did not end within the time.
int waitFor(pid_t pid, std::chrono::seconds time)
{
    for (auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

std::string program()
{
    return std::string("'") + ZOZIRI_HOST_PROGRAM + "'";
}

// The program's virtual size while it waits for its first byte of a small RAM's input.
long idleVirtualKiB(const ContentFileTest::ScratchDir& dir)
{
    int pipe[2];
    EXPECT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const pid_t pid = spawnShell("exec " + program() + " convert - '" + dir.path("idle.hex") + "'", pipe[0], -1, -1);
    ::close(pipe[0]);
    EXPECT_TRUE(waitUntilWaitingForInput(pid));
    const long size = statusKiB(pid, "VmSize");
    ::close(pipe[1]);
    waitFor(pid, 10s);
    return size;
}

struct EndlessCase {
    const char* name;
    std::string producer; // writes the endless input to its standard output
    const char* out;
    std::string says;     // empty: reads on, flat, until stopped
    std::string options;  // after IN and OUT
};

TEST(EndlessInput, EndsWithItsMessageOrReadsOnInBoundedMemory)
{
    ContentFileTest::ScratchDir dir;
    // The bounded buffers beside what a small file takes.
    const long limitKiB = idleVirtualKiB(dir) + 24 * 1024 + kThreadRoomKiB;
    const std::string noLineEnds = " | tr -d '\\n'";
    const std::vector<EndlessCase> cases = {
        {"blank_lines", "yes ''", "out.hex", "", ""},
        {"records_given_again_and_again", "yes ':0100010008F6'", "out.hex", "", ""},
        {"s_records_given_again_and_again", "yes S104000108F2", "out.hex", "", ""},
        {"spaces", "yes ' '" + noLineEnds, "out.mem", "", ""},
        {"spaces_after_a_word", "{ printf '07'; yes ' '" + noLineEnds + "; }", "out.mem", "", ""},
        {"a_comment", "{ printf '07 //'; yes c" + noLineEnds + "; }", "out.mem", "", ""},
        {"addresses_on_one_line", "yes '@0 '" + noLineEnds, "out.mem", "", ""},
        {"one_word", "{ printf '07 '; yes 1" + noLineEnds + "; }", "out.mem",
         "zoziri-host: standard input, line 1: the line holds a word, an address or a comment too long to read\n", ""},
        {"a_fault_on_one_long_line", "{ printf '07 '; yes '07 x'" + noLineEnds + "; }", "out.mem",
         "zoziri-host: standard input, line 1: 'x' (an unknown value) cannot be stored in a RAM image\n", ""},
        {"one_record", "{ printf ':10'; yes 0" + noLineEnds + "; }", "out.hex",
         "zoziri-host: standard input, line 1: the line is too long for a record\n", ""},
        {"blank_lines_before_a_fault", "{ yes '' | head -c 100000000; printf ':0100000007F9\\n'; yes ''; }", "out.hex",
         "zoziri-host: standard input, line 100000001: bad checksum 0xF9, 0xF8 expected\n", ""},
        {"a_mif_comment", "{ printf 'WIDTH=8; %% '; yes c" + noLineEnds + "; }", "out.hex", "", ""},
        {"mif_entries_given_again_and_again",
         "{ printf 'WIDTH=8; DEPTH=4; ADDRESS_RADIX=HEX; DATA_RADIX=HEX; CONTENT BEGIN\\n'; yes '[0..3] : 1 2;'; }",
         "out.hex", "", ""},
        {"one_mif_word", "{ printf 'WIDTH=8; DEPTH=4; ADDRESS_RADIX=HEX; DATA_RADIX=HEX; CONTENT BEGIN 0 : '; yes 0"
                             + noLineEnds + "; }",
         "out.hex", "zoziri-host: standard input, line 1: the line holds a word, an address or a comment too long to read\n", ""},
        {"a_coe_vector_longer_than_the_ram",
         "{ printf 'memory_initialization_radix=16;\\nmemory_initialization_vector='; yes '0,'" + noLineEnds + "; }",
         "out.hex",
         "zoziri-host: standard input, line 2: the word '0' at address 1024 lies beyond the memory of 1024 words of 8 bits\n",
         ""},
        {"a_raw_image_longer_than_the_ram", "cat /dev/zero", "out.hex",
         "zoziri-host: standard input: the input holds more than the memory's 1024 bytes\n", "--input-format bin"},
    };
    for (const EndlessCase& c : cases) {
        SCOPED_TRACE(c.name);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        const std::string errPath = dir.path("err.txt");
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t producer = spawnShell(c.producer, -1, pipe[1], -1);
        const pid_t reader = spawnShell("ulimit -v " + std::to_string(limitKiB) + "; exec " + program() + " convert - '"
                                            + dir.path(c.out) + "' " + c.options,
                                        pipe[0], -1, err);
        ::close(pipe[0]);
        ::close(pipe[1]);
        ::close(err);
        if (c.says.empty()) {
            // Measured by what it has read, not by the clock: on a busy machine a second may
            // not even see it started.
            EXPECT_TRUE(waitUntilRead(reader, kEarlyBytes)) << ContentFileTest::readText(errPath);
            const long early = statusKiB(reader, "VmRSS");
            EXPECT_TRUE(waitUntilRead(reader, kEarlyBytes + kLaterBytes)) << ContentFileTest::readText(errPath);
            const long late = statusKiB(reader, "VmRSS");
            EXPECT_GT(early, 0) << ContentFileTest::readText(errPath);
            if (!kAllocatorHoldsFreedMemory) {
                EXPECT_LT(late - early, 1024) << early << " KiB, then " << late << " KiB";
            }
            ::kill(reader, SIGTERM);
            EXPECT_EQ(waitFor(reader, 10s), 128 + SIGTERM);
        } else {
            const int status = waitFor(reader, 60s);
            EXPECT_EQ(status, 1);
            // One that reads on is stopped, so that it cannot hold the test's output open.
            if (status < 0) {
                ::kill(reader, SIGKILL);
                waitFor(reader, 5s);
            }
            EXPECT_EQ(ContentFileTest::readText(errPath), c.says);
        }
        if (waitFor(producer, 5s) < 0) {
            ::kill(producer, SIGKILL);
            waitFor(producer, 5s);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.path(c.out)));
    }
}

} // namespace
