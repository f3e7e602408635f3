// Content files at the edges of the file system and the process: inputs that cannot be
// rewound, outputs behind links or with long names, descriptors and devices, and faults put
// in through the system calls. Each fault leaves the memory and every file as it was.

#include "ContentFileOutput.h"
#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "InjectedFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;
namespace fs = std::filesystem;

// Intel HEX of count bytes counting up from 0, in records of 16: about 2.8 characters a byte.
std::string countingHex(std::uint32_t count)
{
    std::string text;
    for (std::uint32_t offset = 0; offset < count; offset += 16) {
        if (offset % 0x10000 == 0)
            text += ihex(0, 4, {0, static_cast<std::uint8_t>(offset >> 16)});
        text += ihex(static_cast<std::uint16_t>(offset), 0, counting(16, static_cast<std::uint8_t>(offset)));
    }
    return text + ihexEnd();
}

// What reading a file gives: the status text without the file's name, and the words.
struct ReadOutcome {
    int status;
    std::string text;
    std::vector<std::string> words;
    friend bool operator==(const ReadOutcome&, const ReadOutcome&) = default;
};

ReadOutcome readInto(CascadeConverter& converter, const std::string& path)
{
    const int status = converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE);
    std::string text = CascadeConverter::getLastFileStatus().text;
    if (text.compare(0, path.size(), path) == 0)
        text.erase(0, path.size());
    return {status, text, allWords(converter, WRITE)};
}

// A reader's end of text written by a thread of its own: a pipe or a FIFO, never seekable.
class StreamedInput {
public:
    // fifo empty: a pipe, read through /dev/fd.
    StreamedInput(std::string text, const std::string& fifo)
    {
        if (fifo.empty()) {
            int fds[2];
            EXPECT_EQ(::pipe(fds), 0);
            m_readEnd = fds[0];
            m_path = "/dev/fd/" + std::to_string(fds[0]);
            m_writer = std::thread([fd = fds[1], text = std::move(text)] { writeAll(fd, text); });
        } else {
            EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            m_path = fifo;
            m_writer = std::thread([fifo, text = std::move(text)] { writeAll(::open(fifo.c_str(), O_WRONLY), text); });
        }
    }
    // The read end closes first: a writer whose text was not all read then stops.
    ~StreamedInput()
    {
        if (m_readEnd >= 0)
            ::close(m_readEnd);
        m_writer.join();
    }
    const std::string& path() const { return m_path; }

private:
    static void writeAll(int fd, const std::string& text)
    {
        // A reader that stops early closes its end: the rest is not wanted.
        std::signal(SIGPIPE, SIG_IGN);
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<std::size_t>(wrote);
        }
        ::close(fd);
    }

    int m_readEnd = -1;
    std::string m_path;
    std::thread m_writer;
};

TEST(ContentFileInput, PipeOrFifoIsReadOnceFromItsStartAsTheSameFileWouldBe)
{
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    const Case cases[] = {
        {"leading_blank_lines", "\n \r\n" + ihex(0x10, 0, {1, 2}) + ihexEnd(), CascadeConverter::FILE_SUCCESS},
        {"mem_file", "// words\n@4 AA\nBB\n", CascadeConverter::FILE_SUCCESS},
        {"fault_at_line_3", "\n\n:0100000007F9\n", CascadeConverter::FILE_MALFORMED},
        {"many_chunks", countingHex(0x10000), CascadeConverter::FILE_SUCCESS},
        {"empty", "", CascadeConverter::FILE_MALFORMED},
    };
    for (const auto& [name, text, status] : cases)
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(std::string(name) + (pipe ? " through a pipe" : " through a FIFO"));
            ScratchDir dir;
            CascadeConverter fromFile = makeConverter(0x10000, 8, 0x4000, 32);
            const ReadOutcome expected = readInto(fromFile, dir.write("in.hex", text));
            EXPECT_EQ(expected.status, status) << expected.text;
            const StreamedInput input(text, pipe ? std::string() : dir.path("fifo"));
            CascadeConverter fromStream = makeConverter(0x10000, 8, 0x4000, 32);
            EXPECT_EQ(readInto(fromStream, input.path()), expected);
        }
}

// Over a file read in several chunks, the given step runs before the second read.
struct ReadFaultCase {
    const char* name;
    void (*step)(const std::string& path);
    const char* says;
};

TEST(ContentFileInput, FileChangedOrFailingWhileReadIsRefusedAndTheMemoryStaysAsItWas)
{
    const ReadFaultCase cases[] = {
        {"truncated", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); },
         "the file changed while it was read"},
        {"cut_at_a_line_end",
         [](const std::string& path) {
             const std::string text = readText(path);
             fs::resize_file(path, text.rfind('\n', text.size() / 2) + 1);
         },
         "the file changed while it was read"},
        {"rewritten", [](const std::string& path) { std::ofstream(path, std::ios::app) << ihex(0, 0, {9}); },
         "the file changed while it was read"},
        {"read_error", nullptr, "the file could not be read: Input/output error"},
    };
    for (const ReadFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.write("in.hex", countingHex(0x10000));
        CascadeConverter converter = makeConverter(0x10000, 8, 0x4000, 32);
        setWord(converter, WRITE, 5, {0x5A});
        const std::vector<std::string> before = allWords(converter, WRITE);

        InjectedFileSystem system;
        int reads = 0;
        system.onRead = [&](int fd, void* buffer, std::size_t count) -> ssize_t {
            if (++reads == 2) {
                if (!c.step) {
                    errno = EIO;
                    return -1;
                }
                c.step(path);
            }
            return system.real.read(fd, buffer, count);
        };
        EXPECT_NE(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_SUCCESS);
        EXPECT_GE(reads, 2);
        EXPECT_NE(CascadeConverter::getLastFileStatus().text.find(path), std::string::npos);
        EXPECT_NE(CascadeConverter::getLastFileStatus().text.find(c.says), std::string::npos)
            << CascadeConverter::getLastFileStatus().text;
        EXPECT_EQ(allWords(converter, WRITE), before);
    }
}

// A RAM whose Intel HEX takes many buffer fills, several of them written behind the
// encoding: about 5.8 MB.
CascadeConverter largeRam()
{
    CascadeConverter converter = makeConverter(1 << 19, 32, 1 << 18, 64);
    setWord(converter, WRITE, 7, {0x77});
    return converter;
}

// folder with its trailing separator.
CascadeConverter::OutputFileDescriptionStruct hexIn(const std::string& folder, const std::string& prefix)
{
    return {folder, prefix, "hex", CascadeConverter::INTEL_HEX};
}

std::string writtenText(const CascadeConverter& converter)
{
    ScratchDir dir;
    EXPECT_EQ(converter.writeAll(hexIn(dir.directory(), "plain"), WRITE), CascadeConverter::FILE_SUCCESS);
    return readText(dir.path("plain.hex"));
}

// Every file under folder with its content.
std::map<std::string, std::string> filesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? readText(entry.path().string()) : "(folder)";
    return files;
}

struct WriteFaultCase {
    const char* name;
    void (*inject)(InjectedFileSystem& system, const std::string& folder);
    const char* says;
};

// Returns at most count bytes of the call's and fails once the whole write passed limit.
ssize_t writeUpTo(InjectedFileSystem& system, std::size_t& written, std::size_t limit, int fd, const void* data,
                  std::size_t count, std::size_t most)
{
    if (written >= limit) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t done = system.real.write(fd, data, std::min({count, most, limit - written}));
    written += static_cast<std::size_t>(std::max<ssize_t>(done, 0));
    return done;
}

TEST(ContentFileOutput, WriteFaultsLeaveEveryFileAsItWasAndSayWhy)
{
    static std::size_t written;
    const WriteFaultCase cases[] = {
        {"disk_full_half_way",
         [](InjectedFileSystem& system, const std::string&) {
             system.onWrite = [&system](int fd, const void* data, std::size_t count) {
                 return writeUpTo(system, written, 700000, fd, data, count, count);
             };
         },
         "cannot write it: No space left on device"},
        // Told when the next buffer is handed over, and at the end.
        {"disk_full_after_several_buffers",
         [](InjectedFileSystem& system, const std::string&) {
             system.onWrite = [&system](int fd, const void* data, std::size_t count) {
                 return writeUpTo(system, written, 2500000, fd, data, count, count);
             };
         },
         "cannot write it: No space left on device"},
        // One write fails near the end and those after it would succeed.
        {"one_failed_write_near_the_end",
         [](InjectedFileSystem& system, const std::string&) {
             system.onWrite = [&system](int fd, const void* data, std::size_t count) -> ssize_t {
                 if (written < 4500000 && written + count > 4500000) {
                     written += count;
                     errno = EIO;
                     return -1;
                 }
                 written += count;
                 return system.real.write(fd, data, count);
             };
         },
         "cannot write it: Input/output error"},
        {"short_writes_then_a_full_disk",
         [](InjectedFileSystem& system, const std::string&) {
             system.onWrite = [&system](int fd, const void* data, std::size_t count) {
                 return writeUpTo(system, written, 300001, fd, data, count, 4093);
             };
         },
         "cannot write it: No space left on device"},
        {"folder_removed_before_the_rename",
         [](InjectedFileSystem& system, const std::string& folder) {
             system.onRename = [&system, folder](int fromFolder, const char* from, int toFolder, const char* to) {
                 fs::remove_all(folder);
                 return system.real.renameat(fromFolder, from, toFolder, to);
             };
         },
         "cannot put the written file in its place: No such file or directory"},
    };
    const CascadeConverter converter = largeRam();
    for (const WriteFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("other.hex", "other\n");
        fs::create_directory(dir.path("sub"));
        dir.write("sub/out.hex", "old\n");
        std::map<std::string, std::string> before = filesUnder(dir.path(""));

        written = 0;
        InjectedFileSystem system;
        c.inject(system, dir.path("sub"));
        EXPECT_EQ(converter.writeAll(hexIn(dir.path("sub") + "/", "out"), WRITE), CascadeConverter::FILE_CANNOT_WRITE);
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, dir.path("sub") + "/out.hex: " + c.says);
        if (!fs::exists(dir.path("sub")))
            std::erase_if(before, [&](const auto& file) { return file.first.starts_with(dir.path("sub")); });
        EXPECT_EQ(filesUnder(dir.path("")), before);
    }
}

TEST(ContentFileOutput, ShortWritesStillWriteTheWholeFile)
{
    const CascadeConverter converter = largeRam();
    const std::string expected = writtenText(converter);
    ScratchDir dir;
    InjectedFileSystem system;
    system.onWrite = [&](int fd, const void* data, std::size_t count) {
        return system.real.write(fd, data, std::min<std::size_t>(count, 1000));
    };
    ASSERT_EQ(converter.writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(readText(dir.path("out.hex")), expected);
}

TEST(ContentFileOutput, TheFileReachesTheDiskBeforeTheRenameAndTheFolderAfterIt)
{
    ScratchDir dir;
    InjectedFileSystem system;
    ASSERT_EQ(largeRam().writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_SUCCESS);
    const auto& calls = system.calls;
    const auto rename = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.name == "rename"; });
    ASSERT_NE(rename, calls.end());
    const auto lastWrite = std::find_if(std::make_reverse_iterator(rename), calls.rend(),
                                        [](const auto& call) { return call.name == "write"; });
    ASSERT_NE(lastWrite, calls.rend());
    const auto fileSync = std::find_if(lastWrite.base(), rename, [&](const auto& call) {
        return call.name == "fsync" && call.fd == lastWrite->fd;
    });
    EXPECT_NE(fileSync, rename) << "no fsync of the written file before the rename";
    EXPECT_TRUE(std::any_of(rename + 1, calls.end(),
                            [&](const auto& call) { return call.name == "fsync" && call.fd == rename->fd; }))
        << "no fsync of the folder after the rename";
}

TEST(ContentFileOutputDeathTest, AStopSignalDuringAWriteRemovesTheTemporaryFile)
{
    // Sent by a user, a terminal, a timer, a limit or the system; SIGQUIT would leave a core.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                             SIGXFSZ, SIGPIPE, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(signal);
        ScratchDir dir;
        dir.write("out.hex", "old\n");
        const auto stoppedWrite = [&] {
            const struct rlimit noCore {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            InjectedFileSystem system;
            system.onWrite = [&](int fd, const void* data, std::size_t count) {
                const ssize_t done = system.real.write(fd, data, count);
                ::raise(signal);
                return done;
            };
            largeRam().writeAll(hexIn(dir.directory(), "out"), WRITE);
        };
        EXPECT_EXIT(stoppedWrite(), testing::KilledBySignal(signal), "");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.hex"});
        EXPECT_EQ(readText(dir.path("out.hex")), "old\n");
    }
}

// A colleague's file in a shared folder: the process may write it, and a new file could not
// take its owner. The content goes into it, the same file, once all of it is safe beside it.
// Others may not open the new content while it is written, even where they may read the
// file it replaces; a file left by a killed process tells which file it was written for.
TEST(ContentFileOutput, TheTemporaryFileIsPrivateWhileWrittenAndNamedAfterItsTarget)
{
    ScratchDir dir;
    const std::string out = dir.write("out.hex", "old\n");
    ::chmod(out.c_str(), 0644);
    InjectedFileSystem system;
    std::set<std::string> seen; // name and mode of each file written
    system.onWrite = [&](int fd, const void* data, std::size_t count) {
        struct stat status {};
        ::fstat(fd, &status);
        const std::string name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).filename().string();
        seen.insert(name + " " + std::to_string(status.st_mode & 0777));
        return system.real.write(fd, data, count);
    };
    ASSERT_EQ(largeRam().writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_SUCCESS);
    ASSERT_EQ(seen.size(), 1u);
    // ".out.hex.zoziri-XXXXXX", six letters or digits, written with mode 0600.
    const std::string prefix = ".out.hex.zoziri-", suffix = " 384";
    const std::string& written = *seen.begin();
    ASSERT_EQ(written.size(), prefix.size() + 6 + suffix.size()) << written;
    EXPECT_TRUE(written.starts_with(prefix) && written.ends_with(suffix)) << written;
    EXPECT_TRUE(std::all_of(written.begin() + std::ptrdiff_t(prefix.size()), written.end() - std::ptrdiff_t(suffix.size()),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
        << written;
    struct stat after {};
    ::stat(out.c_str(), &after);
    EXPECT_EQ(after.st_mode & 07777, 0644u);
}

TEST(ContentFileOutput, AFolderThatCannotBeFlushedAfterTheRenameFailsTheWrite)
{
    ScratchDir dir;
    InjectedFileSystem system;
    system.onFsync = [&](int fd) {
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
            errno = EIO;
            return -1;
        }
        return system.real.fsync(fd);
    };
    CascadeConverter converter = makeConverter(2, 8, 2, 8);
    EXPECT_EQ(converter.writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_CANNOT_WRITE);
    EXPECT_EQ(CascadeConverter::getLastFileStatus().text,
              dir.path("out.hex") + ": it was replaced, but its folder could not be flushed to disk: Input/output error");
}

TEST(ContentFileOutput, AFileANewFileCouldNotStandInForIsWrittenInPlace)
{
    const CascadeConverter converter = largeRam();
    const std::string expected = writtenText(converter);
    struct Case {
        const char* name;
        bool copyFails;
    };
    for (const Case c : {Case{"copied", false}, Case{"copy_fails", true}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string out = dir.write("out.hex", std::string(10 << 20, 'x'));
        ::chmod(out.c_str(), 0664);
        ASSERT_EQ(::link(out.c_str(), dir.path("other.hex").c_str()), 0);
        struct stat before {};
        ::stat(out.c_str(), &before);
        InjectedFileSystem system;
        system.onFchown = [](int, uid_t, gid_t) {
            errno = EPERM;
            return -1;
        };
        // Every write after the temporary file's flush is the copy's.
        system.onWrite = [&](int fd, const void* data, std::size_t count) {
            const bool copying = std::any_of(system.calls.begin(), system.calls.end(),
                                             [](const auto& call) { return call.name == "fsync"; });
            if (copying && c.copyFails) {
                errno = ENOSPC;
                return ssize_t{-1};
            }
            return system.real.write(fd, data, count);
        };
        const int status = converter.writeAll(hexIn(dir.directory(), "out"), WRITE);
        struct stat after {};
        ::stat(out.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        std::vector<std::string> names = dir.names();
        std::sort(names.begin(), names.end());
        if (!c.copyFails) {
            EXPECT_EQ(status, CascadeConverter::FILE_SUCCESS) << CascadeConverter::getLastFileStatus().text;
            EXPECT_EQ(readText(dir.path("other.hex")), expected);
            EXPECT_EQ(names, (std::vector<std::string>{"other.hex", "out.hex"}));
            continue;
        }
        EXPECT_EQ(status, CascadeConverter::FILE_CANNOT_WRITE);
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text,
                  out + ": cannot write it in place: No space left on device; the whole content is in "
                      + dir.path(names[0]));
        EXPECT_EQ(readText(dir.path(names[0])), expected);
    }
}

TEST(ContentFileOutputDeathTest, AStopSignalDuringACopyInPlaceEndsTheProcessOnceTheTargetIsWhole)
{
    ScratchDir dir;
    dir.write("out.hex", "old\n");
    const auto stoppedCopy = [&] {
        InjectedFileSystem system;
        system.onFchown = [](int, uid_t, gid_t) {
            errno = EPERM;
            return -1;
        };
        system.onWrite = [&](int fd, const void* data, std::size_t count) {
            if (std::any_of(system.calls.begin(), system.calls.end(), [](const auto& call) { return call.name == "fsync"; }))
                ::raise(SIGTERM);
            return system.real.write(fd, data, count);
        };
        largeRam().writeAll(hexIn(dir.directory(), "out"), WRITE);
    };
    EXPECT_EXIT(stoppedCopy(), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.hex"});
    EXPECT_EQ(readText(dir.path("out.hex")), writtenText(largeRam()));
}

struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // link, what it holds
    const char* target;                                     // the file that gets the content
};

TEST(ContentFileOutput, ALinkIsWrittenThroughAndStays)
{
    const std::vector<LinkCase> cases = {
        {"to_a_file", {{"out.hex", "real.hex"}}, "real.hex"},
        {"chain", {{"out.hex", "middle.hex"}, {"middle.hex", "real.hex"}}, "real.hex"},
        {"relative_into_a_folder", {{"out.hex", "sub/real.hex"}}, "sub/real.hex"},
        {"relative_to_its_own_folder", {{"out.hex", "sub/link.hex"}, {"sub/link.hex", "real.hex"}}, "sub/real.hex"},
        {"dangling", {{"out.hex", "sub/new.hex"}}, "sub/new.hex"},
    };
    CascadeConverter converter = makeConverter(2, 8, 2, 8);
    setWord(converter, WRITE, 1, {0x5A});
    const std::string expected = writtenText(converter);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        fs::create_directory(dir.path("sub"));
        dir.write("real.hex", "old\n");
        dir.write("sub/real.hex", "old\n");
        ::chmod(dir.path("real.hex").c_str(), 0640);
        ::chmod(dir.path("sub/real.hex").c_str(), 0640);
        for (const auto& [link, content] : c.links)
            fs::create_symlink(content, dir.path(link));
        const bool created = !fs::exists(dir.path(c.target));
        ASSERT_EQ(converter.writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        for (const auto& [link, content] : c.links)
            EXPECT_EQ(fs::read_symlink(dir.path(link)).string(), content);
        EXPECT_EQ(readText(dir.path(c.target)), expected);
        if (!created) {
            EXPECT_EQ(fs::status(dir.path(c.target)).permissions(), fs::perms(0640));
        }
        // real.hex, sub, sub/real.hex and the links: no temporary file is left.
        EXPECT_EQ(filesUnder(dir.path("")).size(), 3 + c.links.size() + (created ? 1 : 0));
    }

    ScratchDir dir;
    fs::create_symlink("b.hex", dir.path("a.hex"));
    fs::create_symlink("a.hex", dir.path("b.hex"));
    EXPECT_EQ(converter.writeAll(hexIn(dir.directory(), "a"), WRITE), CascadeConverter::FILE_CANNOT_WRITE);
    EXPECT_EQ(CascadeConverter::getLastFileStatus().text,
              dir.path("a.hex") + ": cannot write it: Too many levels of symbolic links");
    EXPECT_EQ(dir.names().size(), 2u);
}

TEST(ContentFileOutput, TheReplacedFilesOwnerAndGroupStayWhereTheProcessMayGiveThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a privileged process may give a file to another owner";
    ScratchDir dir;
    const std::string path = dir.write("out.hex", "old\n");
    ASSERT_EQ(::chown(path.c_str(), 1234, 4321), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02755), 0);
    ASSERT_EQ(makeConverter(2, 8, 2, 8).writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_SUCCESS);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 4321u);
    EXPECT_EQ(status.st_mode & 07777, 02755u);
}

TEST(ContentFileOutput, NamesUpToTheLongestTheFolderTakesCanBeWritten)
{
    const CascadeConverter converter = makeConverter(2, 8, 2, 8);
    for (std::size_t length = 246; length <= 255; ++length) {
        SCOPED_TRACE(length);
        ScratchDir dir;
        const std::string prefix(length - 4, 'n');
        dir.write(prefix + ".hex", "old\n");
        EXPECT_EQ(converter.writeAll(hexIn(dir.directory(), prefix), WRITE), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        EXPECT_EQ(dir.names(), std::vector<std::string>{prefix + ".hex"});
        EXPECT_EQ(readText(dir.path(prefix + ".hex")), writtenText(converter));
    }
}

std::string drain(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

TEST(ContentFileOutput, DescriptorsAndFifosAreWrittenInPlace)
{
    const CascadeConverter converter = largeRam();
    const std::string expected = writtenText(converter);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string piped;
    std::thread reader([&] { piped = drain(fds[0]); });
    EXPECT_EQ(OrvaneCascade::writeContentToDescriptor(converter, WRITE, CascadeConverter::INTEL_HEX, "", 0, fds[1], "pipe"),
              CascadeConverter::FILE_SUCCESS);
    ::close(fds[1]);
    reader.join();
    EXPECT_EQ(piped, expected);

    // Small enough for the FIFO's buffer: held open for reading and writing, it takes the
    // content without a reader waiting, and gives it back without blocking.
    CascadeConverter small = makeConverter(16, 8, 4, 32);
    setWord(small, WRITE, 3, {0x33});
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.path("out.hex").c_str(), 0600), 0);
    const int fifo = ::open(dir.path("out.hex").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    EXPECT_EQ(small.writeAll(hexIn(dir.directory(), "out"), WRITE), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(drain(fifo), writtenText(small));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.hex"});
}

TEST(ContentFileOutput, WritabilityIsToldBeforeAnythingIsWritten)
{
    ScratchDir dir;
    fs::create_directory(dir.path("folder.hex"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.path("new.hex"), ""},
        {dir.write("old.hex", "old\n"), ""},
        {dir.path("missing/new.hex"), "cannot create a temporary file beside it: No such file or directory"},
        {dir.path("old.hex/new.hex"), "cannot write it: Not a directory"},
        {dir.path("folder.hex"), "cannot write it: it is a folder"},
    };
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(path);
        const int status = OrvaneCascade::checkContentFileWritable(path);
        EXPECT_EQ(status, says.empty() ? CascadeConverter::FILE_SUCCESS : CascadeConverter::FILE_CANNOT_WRITE);
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, says.empty() ? "" : path + ": " + says);
    }
    std::vector<std::string> names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.hex", "old.hex"}));
    EXPECT_EQ(readText(dir.path("old.hex")), "old\n");
}

} // namespace
} // namespace ContentFileTest
