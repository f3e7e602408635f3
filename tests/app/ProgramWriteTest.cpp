// How the built zoziri-host writes OUT as users meet it: a link the kernel refuses, the
// attributes that stay with a replaced file, and a file written in place while the program
// is stopped by a signal or another writer writes it too.

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include "HostProgramRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using ContentFileTest::readText;
using ContentFileTest::ScratchDir;
using Result = HostProgramResult;

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A link in a shared sticky folder that another user owns, leading to a private file: the
// kernel follows it only where fs.protected_symlinks allows, and the program then does as
// cp does.
TEST(ProgramWrite, ALinkTheKernelRefusesToFollowIsRefusedAsCpIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another owner is made by a privileged test only";
    ScratchDir dir;
    const std::string in = dir.write("in.hex", ContentFileTest::ihex(0, 0, {7}));
    ASSERT_EQ(::mkdir(dir.path("sticky").c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path("sticky").c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(dir.path("victim").c_str(), 0700), 0);
    const std::string secret = dir.write("victim/secret.hex", "secret\n");
    ::chmod(secret.c_str(), 0600);
    const std::string link = dir.path("sticky/out.hex");
    ASSERT_EQ(::symlink("../victim/secret.hex", link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kColleague, kColleague), 0);

    const Result result = runHostProgram("convert " + quoted(in) + " " + quoted(link) + " --ram 4x8");
    const std::string afterProgram = readText(secret);
    const Result cp = runShellCommand("cp " + quoted(in) + " " + quoted(link));
    if (cp.status != 0) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "zoziri-host: " + link + ": cannot write it: Permission denied\n");
        EXPECT_EQ(afterProgram, "secret\n");
    } else {
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(afterProgram.substr(0, 3), ":04");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// An access ACL granting a user of its own: the binary form the kernel keeps.
std::string aclGranting(uid_t user)
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 6, kNoId}, {0x02, 6, user}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}};
    std::string acl("\x02\0\0\0", 4);
    acl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return acl;
}

std::string attribute(const std::string& path, const char* name)
{
    std::string value(256, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(size));
}

// As cp keeps them when it writes over a file: the ACL and the user's own attributes.
TEST(ProgramWrite, AReplacedFileKeepsItsAclAndAttributes)
{
    ScratchDir dir;
    const std::string in = dir.write("in.hex", ContentFileTest::ihex(0, 0, {7}));
    const std::string out = dir.write("out.hex", "old\n");
    ::chmod(out.c_str(), 0640);
    const std::string acl = aclGranting(kUser);
    if (::setxattr(out.c_str(), "user.origin", "lab", 3, 0) != 0
        || ::setxattr(out.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the scratch folder's file system keeps no attributes: " << std::strerror(errno);
    struct stat before {};
    ::stat(out.c_str(), &before);

    const Result result = runHostProgram("convert " + quoted(in) + " " + quoted(out) + " --ram 4x8");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(readText(out).substr(0, 3), ":04");
    EXPECT_EQ(attribute(out, "user.origin"), "lab");
    EXPECT_EQ(attribute(out, "system.posix_acl_access"), acl);
    struct stat after {};
    ::stat(out.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// A colleague's group-writable OUT, which the user's program can only write in place, and
// the contents the test writes to it.
class InPlaceWrite : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "files of other owners are made by a privileged test only";
        if (!hostProgramRunsAsNobody())
            GTEST_SKIP() << "the program's folder is closed to other users";
        ::chmod(dir.path("").c_str(), 0777);
        // Text of no format, unlike either content anywhere.
        contents.push_back(std::string(kImageBytes, 'x'));
        for (const std::uint8_t value : {std::uint8_t{2}, std::uint8_t{3}}) {
            const std::string name = "in" + std::to_string(value) + ".hex";
            dir.write(name, ContentFileTest::ihex(0, 0, {value}) + ContentFileTest::ihexEnd());
            ASSERT_EQ(runHostProgram("convert " + quoted(dir.path(name)) + " " + quoted(dir.path("content.bin"))
                                     + " --ram " + kRam)
                          .status,
                      0);
            contents.push_back(readText(dir.path("content.bin")));
            ASSERT_EQ(contents.back().size(), kImageBytes);
        }
        std::filesystem::remove(dir.path("content.bin"));
        out = dir.path("out.bin");
        resetOut();
    }

    // OUT holding the first content.
    void resetOut() const
    {
        dir.write("out.bin", contents[0]);
        ::chown(out.c_str(), kColleague, kProjectGroup);
        ::chmod(out.c_str(), 0664);
    }

    // Starts the program as the user, converting in<value>.hex to OUT; its messages go to log.
    pid_t start(int value, const std::string& log) const
    {
        const std::string program = ZOZIRI_HOST_PROGRAM;
        const std::string in = dir.path("in" + std::to_string(value) + ".hex");
        const std::string user = "--reuid=" + std::to_string(kUser);
        const std::string group = "--regid=" + std::to_string(kUser);
        const std::string groups = "--groups=" + std::to_string(kProjectGroup);
        std::vector<std::string> args{"setpriv", user, group, groups, program, "convert", in, out, "--ram", kRam};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawnp(&pid, "setpriv", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // The names of the folder's temporary files of OUT.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> found;
        for (const std::string& name : dir.names())
            if (name.starts_with(kTemporary))
                found.push_back(name);
        return found;
    }

    // A raw image of many buffers, so that the copy in place takes many writes.
    static constexpr const char* kRam = "1048575x128";
    static constexpr std::size_t kImageBytes = 1048575 * 16;
    static constexpr const char* kTemporary = ".out.bin.zoziri-";
    ScratchDir dir;
    std::vector<std::string> contents;
    std::string out;
};

bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Waits until the k-th change of the file name in folder (watched by watch), or until pid
// has ended; true when the change came.
bool awaitChange(int watch, const std::string& name, int k, pid_t pid)
{
    int seen = 0;
    alignas(inotify_event) char buffer[4096];
    while (seen < k) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            if (hasEnded(pid))
                return false;
            continue;
        }
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len != 0 && std::string_view(event->name).starts_with(name))
                ++seen;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return true;
}

// Stops at points while the new content is written beside OUT and while it is copied over
// OUT. A stop signal that can be caught leaves OUT old or new and whole and no temporary
// file; during the copy it ends the program only once OUT is whole. A kill leaves OUT old or
// new, or else the whole content in a temporary file named after OUT.
TEST_F(InPlaceWrite, AStoppedOrKilledWriteLeavesTheOldOrTheNewContentWholeOrNamesTheTemporaryFile)
{
    struct Point {
        const char* file; // whose changes are counted
        int change;
    };
    const Point points[] = {{kTemporary, 1}, {kTemporary, 8}, {"out.bin", 1}, {"out.bin", 8}};
    for (const int signal : {SIGTERM, SIGHUP, SIGKILL}) {
        for (const Point& point : points) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " at change " + std::to_string(point.change) + " of "
                         + point.file);
            resetOut();
            const int watch = ::inotify_init1(IN_CLOEXEC);
            ::inotify_add_watch(watch, dir.path("").c_str(), IN_MODIFY);
            const pid_t pid = start(2, dir.path("log"));
            const bool came = awaitChange(watch, point.file, point.change, pid);
            if (came)
                ::kill(pid, signal);
            int status = 0;
            ::waitpid(pid, &status, 0);
            ::close(watch);
            const std::string now = readText(out);
            const std::vector<std::string> left = temporaries();
            const bool inPlace = std::string_view(point.file) == "out.bin";
            if (!came) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(dir.path("log"));
                EXPECT_TRUE(now == contents[1]);
                EXPECT_TRUE(left.empty());
            } else if (signal != SIGKILL) {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                EXPECT_TRUE(now == (inPlace ? contents[1] : contents[0]));
                EXPECT_TRUE(left.empty());
                EXPECT_EQ(readText(dir.path("log")), "");
            } else if (now != contents[0] && now != contents[1]) {
                EXPECT_TRUE(inPlace);
                ASSERT_EQ(left.size(), 1u);
                EXPECT_TRUE(readText(dir.path(left[0])) == contents[1]);
            }
            for (const std::string& name : left)
                std::filesystem::remove(dir.path(name));
        }
    }
}

// OUT on a disk with room for the new content beside it but not for all of it in OUT's
// place, in a mount of the test's own: the write in place fails before it changes OUT.
TEST_F(InPlaceWrite, ADiskTooFullForTheNewContentFailsTheWriteBeforeItChangesOut)
{
    const std::string disk = dir.path("disk");
    ::mkdir(disk.c_str(), 0777);
    ::chmod(dir.path("").c_str(), 0755);
    const std::string script = "mount -t tmpfs -o size=6m tmpfs " + quoted(disk) + " || exit 99; cd " + quoted(disk)
                               + "; chmod 777 .; cp " + quoted(dir.path("in2.hex")) + " in.hex"
                               + "; head -c 1048576 /dev/zero | tr \"\\000\" x > out.bin; chown " + std::to_string(kColleague)
                               + ":" + std::to_string(kProjectGroup) + " out.bin; chmod 664 out.bin; "
                               + asUserInProjectGroup() + hostProgramCommand()
                               + " convert in.hex out.bin --ram 262144x128; echo exit $?; tr -d x < out.bin | wc -c;"
                                 " stat -c %s out.bin; ls -A";
    const Result result = runShellCommand("unshare -m sh -c " + quoted(script));
    if (result.status == 99)
        GTEST_SKIP() << "no mount of the test's own: " << result.output;
    EXPECT_EQ(result.output,
              "zoziri-host: out.bin: cannot write it: No space left on device\nexit 1\n0\n1048576\nin.hex\nout.bin\n");
}

// A new OUT on a disk with too little room for it, in a mount of the test's own: written at its
// places by several threads, or by one, the write fails with the disk's reason and leaves
// nothing behind.
TEST(ProgramWrite, ADiskTooFullFailsTheWriteAndLeavesNoFile)
{
    ScratchDir dir;
    const std::string in = dir.write("in.hex", ContentFileTest::ihex(0, 0, {7}) + ContentFileTest::ihexEnd());
    const std::string disk = dir.path("disk");
    ::mkdir(disk.c_str(), 0755);
    for (const std::string threads : {"", "ZOZIRI_THREADS=1 "}) {
        SCOPED_TRACE(threads.empty() ? "slices" : "one thread");
        // 11.5 MB of text onto 4 MiB.
        const std::string script = "mount -t tmpfs -o size=4m tmpfs " + quoted(disk) + " || exit 99; cd " + quoted(disk)
                                   + "; env " + threads + hostProgramCommand() + " convert " + quoted(in)
                                   + " out.hex --ram 1048575x32; echo exit $?; ls -A";
        const Result result = runShellCommand("unshare -m sh -c " + quoted(script));
        if (result.status == 99)
            GTEST_SKIP() << "no mount of the test's own: " << result.output;
        EXPECT_EQ(result.output, "zoziri-host: out.hex: cannot write it: No space left on device\nexit 1\n");
    }
}

// The blocked writers of the lock on path's file, as the kernel lists them.
int blockedWriters(const std::string& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    std::ostringstream inode;
    inode << ' ' << std::hex << std::setfill('0') << std::setw(2) << major(status.st_dev) << ':' << std::setw(2)
          << minor(status.st_dev) << ':' << std::dec << status.st_ino << ' ';
    std::ifstream locks("/proc/locks");
    int blocked = 0;
    for (std::string line; std::getline(locks, line);)
        blocked += line.find("-> FLOCK") != std::string::npos && line.find(inode.str()) != std::string::npos;
    return blocked;
}

// Two writers in place take turns: while a lock is held on OUT both wait and OUT stays as it
// was; then each writes it whole, and OUT ends as one of them wrote it.
TEST_F(InPlaceWrite, TwoWritersInPlaceTakeTurns)
{
    const int held = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const pid_t first = start(2, dir.path("log2"));
    const pid_t second = start(3, dir.path("log3"));
    bool ended = false;
    // Ten seconds at most: a writer that hangs must not hang the test.
    for (int tries = 0; tries < 2000 && blockedWriters(out) < 2 && !ended; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ended = hasEnded(first) || hasEnded(second);
    }
    EXPECT_FALSE(ended) << "a writer did not wait for the lock";
    EXPECT_TRUE(readText(out) == contents[0]);
    ::close(held);
    for (const pid_t pid : {first, second}) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(readText(dir.path("log2")) + readText(dir.path("log3")), "");
    const std::string now = readText(out);
    EXPECT_TRUE(now == contents[1] || now == contents[2]);
    EXPECT_TRUE(temporaries().empty());
}

} // namespace
