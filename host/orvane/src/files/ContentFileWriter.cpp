#include "ContentFileWriter.h"

#include "ContentFileError.h"
#include "ContentFileFormats.h"
#include "ContentFileSystem.h"
#include "ContentFileWriteBehind.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
constexpr std::uint64_t kReserveStepBytes = std::uint64_t{1} << 25;
constexpr std::uint64_t kWritebackStepBytes = std::uint64_t{1} << 23;
// As many links as the system itself follows in a path.
constexpr int kMaxLinks = 40;
// The signals whose default ends the process and that a handler may catch, besides the
// real-time ones: a user, a timer, a limit or the system sends them to stop it. The faults a
// program raises on itself (SIGSEGV, SIGABRT and the like) are not among them.
constexpr std::array<int, 15> kStopSignals{SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,  SIGVTALRM,
                                           SIGPROF,   SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR,   SIGSTKFLT};

[[noreturn]] void cannotWrite(const std::string& what, int error)
{
    throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0, what + ": " + std::strerror(error)};
}

// The file a path's chain of symbolic links ends at: its folder, its name there and, when it
// exists, what it is.
struct Target {
    std::string folder;
    std::string name;
    bool exists = false;
    struct stat status {};
};

Target splitTarget(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string linkContent(const std::string& link)
{
    std::string content(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), content.data(), content.size());
    if (length < 0)
        cannotWrite("cannot follow its link", errno);
    if (static_cast<std::size_t>(length) == content.size())
        cannotWrite("cannot follow its link", ENAMETOOLONG);
    content.resize(static_cast<std::size_t>(length));
    return content;
}

Target resolveTarget(std::string path)
{
    for (int links = 0;; ++links) {
        Target target = splitTarget(path);
        if (::lstat(path.c_str(), &target.status) != 0) {
            if (errno != ENOENT)
                cannotWrite("cannot write it", errno);
            return target;
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (links == kMaxLinks)
            cannotWrite("cannot write it", ELOOP);
        const std::string content = linkContent(path);
        path = !content.empty() && content.front() == '/' ? content : target.folder + "/" + content;
    }
}

std::string targetPath(const Target& target)
{
    return target.folder + "/" + target.name;
}

// As cp does, a file the process may not write is not replaced, though its folder would let it.
Target writableTarget(const std::string& path)
{
    Target target = resolveTarget(path);
    if (target.exists && S_ISDIR(target.status.st_mode))
        throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0, "cannot write it: it is a folder"};
    if (target.exists && ::faccessat(AT_FDCWD, targetPath(target).c_str(), W_OK, AT_EACCESS) != 0)
        cannotWrite("cannot write it", errno);
    return target;
}

int openFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        cannotWrite("cannot create a temporary file beside it", errno);
    return fd;
}

// A new file of a short name in folder, whatever the length of the target's: the target's
// name may already be as long as the folder's file system allows.
int createTemporary(int folder, std::string& name)
{
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0;; ++attempt) {
        name = ".zoziri" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 100) {
            name.clear();
            cannotWrite("cannot create a temporary file beside it", errno);
        }
    }
}

// The replaced file's owner, group and permission bits go to the new one, as far as the
// process may: where it cannot give the owner or the group, their set-id bit is dropped.
// False when the new file could not take them all.
bool keepOwnerAndMode(int fd, const struct stat& replaced)
{
    ContentFileSystem& system = ContentFileSystem::current();
    mode_t mode = replaced.st_mode & 07777;
    bool kept = system.fchown(fd, replaced.st_uid, replaced.st_gid) == 0;
    if (!kept) {
        mode &= ~mode_t{S_ISUID};
        if (system.fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0)
            mode &= ~mode_t{S_ISGID};
    }
    // The system drops a set-group-id bit it may not give without saying so.
    struct stat given {};
    return ::fchmod(fd, mode) == 0 && ::fstat(fd, &given) == 0 && kept && (given.st_mode & 07777) == (replaced.st_mode & 07777);
}

// The temporary file of the write under way, for a stop signal's handler: it removes the
// file, and the signal then ends the process as it would have.
struct PendingTemporary {
    std::atomic<int> folder{-1};
    char name[64];
};
PendingTemporary pending;

extern "C" void removePendingTemporary(int signal)
{
    const int folder = pending.folder.exchange(-1);
    if (folder >= 0)
        ::unlinkat(folder, pending.name, 0);
    // SA_RESETHAND gave the signal its default action back.
    ::raise(signal);
}

// Calls fn(signal) for each stop signal, the real-time ones included.
template <typename Fn>
void forEachStopSignal(Fn fn)
{
    for (const int signal : kStopSignals)
        fn(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        fn(signal);
}

// Removes the temporary file if a stop signal comes while it exists. Signals that the
// program handles or ignores itself are left to it.
class StopSignalCleanup {
public:
    StopSignalCleanup(int folder, const std::string& name)
    {
        int idle = -1;
        if (name.size() >= sizeof pending.name || pending.folder.load() != idle)
            return;
        std::memcpy(pending.name, name.c_str(), name.size() + 1);
        if (!pending.folder.compare_exchange_strong(idle, folder))
            return;
        m_armed = true;
        struct sigaction action {};
        action.sa_handler = removePendingTemporary;
        action.sa_flags = SA_RESETHAND;
        // A second stop signal waits until the first has removed the file.
        sigemptyset(&action.sa_mask);
        forEachStopSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
        forEachStopSignal([&](int signal) {
            m_installed[signal] = ::sigaction(signal, nullptr, &m_previous[signal]) == 0
                                  && m_previous[signal].sa_handler == SIG_DFL
                                  && ::sigaction(signal, &action, nullptr) == 0;
        });
    }
    ~StopSignalCleanup()
    {
        if (!m_armed)
            return;
        forEachStopSignal([&](int signal) {
            if (m_installed[signal])
                ::sigaction(signal, &m_previous[signal], nullptr);
        });
        pending.folder.store(-1);
    }
    StopSignalCleanup(const StopSignalCleanup&) = delete;
    StopSignalCleanup& operator=(const StopSignalCleanup&) = delete;

    // From here on a stop leaves the file: it holds what nothing else holds.
    void keepFile() noexcept
    {
        if (m_armed)
            pending.folder.store(-1);
    }

private:
    bool m_armed = false;
    std::array<bool, NSIG> m_installed{};
    std::array<struct sigaction, NSIG> m_previous{};
};

// All of size bytes into fd: 0, or the errno of the failure.
int writeWhole(int fd, const char* data, std::size_t size) noexcept
{
    while (size != 0) {
        const ssize_t done = ContentFileSystem::current().write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

// Copies all of the file from over the existing file at path, which keeps its inode, owner,
// group and mode, and flushes it: 0, or the errno of the failure. touched tells whether path
// may have changed.
int copyOver(int from, const std::string& path, std::vector<char>& buffer, bool& touched)
{
    const int to = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (to < 0)
        return errno;
    touched = true;
    int error = 0;
    off_t copied = 0;
    while (error == 0) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), copied);
        if (got <= 0) {
            error = got < 0 && errno != EINTR ? errno : 0;
            if (got == 0)
                break;
            continue;
        }
        error = writeWhole(to, buffer.data(), static_cast<std::size_t>(got));
        copied += got;
    }
    if (error == 0 && ::ftruncate(to, copied) != 0)
        error = errno;
    if (error == 0 && ContentFileSystem::current().fsync(to) != 0)
        error = errno;
    if (::close(to) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

ContentFileWriter::ContentFileWriter(const ContentWordSource& words, FileProgressObserver* observer)
    : m_words(words), m_observer(observer)
{
}

ContentFileWriter::~ContentFileWriter()
{
    m_behind.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tempName.empty())
        ::unlinkat(m_folder, m_tempName.c_str(), 0);
    if (m_folder >= 0)
        ::close(m_folder);
}

std::unique_ptr<ContentFileWriter> ContentFileWriter::create(CascadeConverter::FileFormat format,
                                                             const ContentWordSource& words,
                                                             FileProgressObserver* observer, std::string header)
{
    const ContentFileFormat* row = findContentFileFormat(format);
    return row ? row->makeWriter(words, observer, std::move(header)) : nullptr;
}

void ContentFileWriter::writeFile(const std::string& path)
{
    const Target target = writableTarget(path);
    // A device or a FIFO cannot be replaced; it takes the content as it comes.
    if (target.exists && !S_ISREG(target.status.st_mode)) {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            cannotWrite("cannot write it", errno);
        writeContent(false);
        closeWritten();
        return;
    }

    // Beside the target, so that the rename stays on one file system.
    m_folder = openFolder(target.folder);
    m_fd = createTemporary(m_folder, m_tempName);
    StopSignalCleanup cleanup(m_folder, m_tempName);
    const bool replace = !target.exists || keepOwnerAndMode(m_fd, target.status);
    writeContent(true);
    // On disk before it replaces the target: a power loss after the rename must not leave
    // an empty or partial file in its place.
    ContentFileSystem& system = ContentFileSystem::current();
    if (system.fsync(m_fd) != 0)
        cannotWrite("cannot write it", errno);
    if (!replace) {
        cleanup.keepFile();
        writeInPlace(targetPath(target));
        return;
    }
    closeWritten();
    if (system.renameat(m_folder, m_tempName.c_str(), m_folder, target.name.c_str()) != 0)
        cannotWrite("cannot put the written file in its place", errno);
    m_tempName.clear();
    // The rename reaches the disk with the folder. A failure there is not reported: the
    // target is replaced already, and nothing is left that the user could still keep.
    system.fsync(m_folder);
}

void ContentFileWriter::writeInPlace(const std::string& path)
{
    bool touched = false;
    const int error = copyOver(m_fd, path, m_out, touched);
    if (error == 0) {
        closeWritten();
        return;
    }
    if (!touched)
        cannotWrite("cannot write it", error);
    // The target may be half written: the temporary file is all that holds the content.
    const std::string kept = path.substr(0, path.rfind('/') + 1) + std::exchange(m_tempName, {});
    throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0,
                           "cannot write it in place: " + std::string(std::strerror(error))
                               + "; the whole content is in " + kept};
}

void ContentFileWriter::writeTo(int fd)
{
    m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        cannotWrite("cannot write it", errno);
    writeContent(false);
    closeWritten();
}

void ContentFileWriter::requireWritable(const std::string& path)
{
    const Target target = writableTarget(path);
    if (target.exists && !S_ISREG(target.status.st_mode))
        return;
    const int folder = openFolder(target.folder);
    std::string name;
    try {
        ::close(createTemporary(folder, name));
    } catch (...) {
        ::close(folder);
        throw;
    }
    ::unlinkat(folder, name.c_str(), 0);
    ::close(folder);
}

void ContentFileWriter::closeWritten()
{
    if (::close(std::exchange(m_fd, -1)) != 0)
        cannotWrite("cannot write it", errno);
}

void ContentFileWriter::writeContent(bool reserve)
{
    m_out.resize(kBufferBytes);
    m_used = 0;
    m_fileBytes = 0;
    m_reservedBytes = 0;
    m_canReserve = reserve;
    m_startWriteback = reserve;
    m_writebackFrom = 0;
    writeBody();
    flushRest();
    // Gives back the space reserved past the end; the file's size is already right.
    if (m_reservedBytes > m_fileBytes)
        ::ftruncate(m_fd, static_cast<off_t>(m_fileBytes));
}

void ContentFileWriter::putText(std::string_view text)
{
    while (!text.empty()) {
        char* out = reserve();
        const std::size_t part = std::min(text.size(), kMaxLine);
        std::memcpy(out, text.data(), part);
        advance(out + part);
        text.remove_prefix(part);
    }
}

char* ContentFileWriter::putHex(char* out, std::uint64_t value, unsigned digits) noexcept
{
    for (unsigned i = digits; i-- > 0;)
        *out++ = NumGeneral::digitChar(static_cast<unsigned>(value >> (4 * i)));
    return out;
}

void ContentFileWriter::flush()
{
    if (!m_behind) {
        m_spare.resize(m_out.size());
        m_behind = std::make_unique<ContentFileWriteBehind>(
            [this](const char* data, std::size_t size) { return writeOut(data, size); });
    }
    if (const int error = m_behind->write(m_out.data(), m_used))
        cannotWrite("cannot write it", error);
    m_out.swap(m_spare);
    m_used = 0;
}

void ContentFileWriter::flushRest()
{
    if (m_behind) {
        const int error = m_behind->wait();
        m_behind.reset();
        if (error != 0)
            cannotWrite("cannot write it", error);
    }
    if (const int error = writeOut(m_out.data(), m_used))
        cannotWrite("cannot write it", error);
    m_used = 0;
}

int ContentFileWriter::writeOut(const char* data, std::size_t size) noexcept
{
    // Only a file that outgrows one buffer reserves space: most files are small.
    if (m_fileBytes != 0 && m_fileBytes + size > m_reservedBytes && m_canReserve)
        reserveSpace(size);
    if (const int error = writeWhole(m_fd, data, size))
        return error;
    m_fileBytes += size;
    if (m_startWriteback && m_fileBytes - m_writebackFrom >= kWritebackStepBytes)
        startWriteback();
    return 0;
}

// The disk starts on what is written while the rest is still being encoded, so the flush
// before the rename waits for the last step only. A hint: where the call fails, the flush
// does it all.
void ContentFileWriter::startWriteback()
{
    if (::sync_file_range(m_fd, static_cast<off_t>(m_writebackFrom), static_cast<off_t>(m_fileBytes - m_writebackFrom),
                          SYNC_FILE_RANGE_WRITE)
        == 0)
        m_writebackFrom = m_fileBytes;
    else
        m_startWriteback = false;
}

void ContentFileWriter::reserveSpace(std::size_t size)
{
    const std::uint64_t wanted = m_fileBytes + size + kReserveStepBytes;
    if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_reservedBytes),
                    static_cast<off_t>(wanted - m_reservedBytes))
        == 0)
        m_reservedBytes = wanted;
    else
        m_canReserve = false;
}

} // namespace OrvaneCascade
