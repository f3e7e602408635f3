#include "ContentFileWriter.h"

#include "ContentFileError.h"
#include "ContentFileFormats.h"
#include "ContentFileSystem.h"
#include "ContentFileThreads.h"
#include "ContentFileTarget.h"
#include "ContentFileWriteBehind.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
// A slice's text starts in this much and doubles as it needs: a few slices a thread are in hand
// at once, whose text stays small beside the image.
constexpr std::size_t kSliceStartBytes = std::size_t{1} << 16;
constexpr std::uint64_t kReserveStepBytes = std::uint64_t{1} << 25;
constexpr std::uint64_t kWritebackStepBytes = std::uint64_t{1} << 23;
// The signals whose default ends the process and that a handler may catch, besides the
// real-time ones: a user, a timer, a limit or the system sends them to stop it. The faults a
// program raises on itself (SIGSEGV, SIGABRT and the like) are not among them.
constexpr std::array<int, 15> kStopSignals{SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,  SIGVTALRM,
                                           SIGPROF,   SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR,   SIGSTKFLT};

[[noreturn]] void cannotWrite(const std::string& what, int error)
{
    throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0, what + ": " + std::strerror(error)};
}

int openFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        cannotWrite("cannot create a temporary file beside it", errno);
    return fd;
}

// The characters of a temporary file's random part.
constexpr std::string_view kNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomChars = 6;
// The longest name a Linux file system takes.
constexpr std::size_t kMaxName = 255;

std::string randomChars()
{
    std::array<unsigned char, kRandomChars> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        static std::atomic<unsigned> serial{0};
        const unsigned mixed = static_cast<unsigned>(::getpid()) * 2654435761u + serial++;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(mixed >> (4 * i));
    }
    std::string chars;
    for (const unsigned char byte : bytes)
        chars += kNameChars[byte % kNameChars.size()];
    return chars;
}

// A new file beside the target, named after it (".out.hex.zoziri-Ab3dE9") so that one left
// by a killed process can be told and cleaned; a short name where the target's own is as
// long as the file system allows. A file that replaces another is made private: it takes
// the target's mode only once written.
int createTemporary(int folder, const std::string& target, bool replaces, std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        const std::string suffix = ".zoziri-" + randomChars();
        name = 1 + target.size() + suffix.size() <= kMaxName ? "." + target + suffix : suffix;
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 100) {
            name.clear();
            cannotWrite("cannot create a temporary file beside it", errno);
        }
    }
}

// The temporary file of the write under way, for a stop signal's handler. While the target
// is whole the handler removes the file and the signal ends the process as it would have;
// while the target is being written in place the signal waits until the target is whole
// again.
struct PendingTemporary {
    std::atomic<int> folder{-1};
    std::atomic<bool> deferring{false};
    std::atomic<int> deferred{0};
    char name[kMaxName + 1];
};
PendingTemporary pending;

extern "C" void onStopSignal(int signal)
{
    if (pending.deferring.load()) {
        pending.deferred.store(signal);
        return;
    }
    const int folder = pending.folder.exchange(-1);
    if (folder >= 0)
        ::unlinkat(folder, pending.name, 0);
    // Blocked while its handler runs: it ends the process as soon as the handler returns.
    ::signal(signal, SIG_DFL);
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

// Removes the temporary file if a stop signal comes while it exists, or holds the signal
// back while the target is written in place. Signals that the program handles or ignores
// itself are left to it.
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
        pending.deferring.store(false);
        pending.deferred.store(0);
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        // A second stop signal waits until the first has removed the file.
        sigemptyset(&action.sa_mask);
        forEachStopSignal([&](int signal) { sigaddset(&action.sa_mask, signal); });
        forEachStopSignal([&](int signal) {
            const auto at = static_cast<std::size_t>(signal);
            m_installed[at] = ::sigaction(signal, nullptr, &m_previous[at]) == 0
                              && m_previous[at].sa_handler == SIG_DFL && ::sigaction(signal, &action, nullptr) == 0;
        });
    }
    // A stop held back ends the process now, as it would have when it came.
    ~StopSignalCleanup()
    {
        if (!m_armed)
            return;
        forEachStopSignal([&](int signal) {
            const auto at = static_cast<std::size_t>(signal);
            if (m_installed[at])
                ::sigaction(signal, &m_previous[at], nullptr);
        });
        pending.folder.store(-1);
        pending.deferring.store(false);
        if (const int signal = pending.deferred.exchange(0))
            ::raise(signal);
    }
    StopSignalCleanup(const StopSignalCleanup&) = delete;
    StopSignalCleanup& operator=(const StopSignalCleanup&) = delete;

    // From here on the target is written in place: a stop waits until the write is over.
    void holdStops() noexcept
    {
        if (m_armed)
            pending.deferring.store(true);
    }

private:
    bool m_armed = false;
    std::array<bool, NSIG> m_installed{};
    std::array<struct sigaction, NSIG> m_previous{};
};

// All of size bytes into fd, where it stands or, from at where at is not negative, at their
// place: 0, or the errno of the failure.
int writeWhole(int fd, const char* data, std::size_t size, off_t at = -1) noexcept
{
    ContentFileSystem& system = ContentFileSystem::current();
    while (size != 0) {
        const ssize_t done = at < 0 ? system.write(fd, data, size) : system.pwrite(fd, data, size, at);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        if (at >= 0)
            at += done;
    }
    return 0;
}

// Takes the room for size bytes in to before anything is overwritten, so that a full disk
// fails the write while the file is still whole: 0, or the errno of the failure. A file
// system that cannot reserve room is written as it comes.
int reserveRoom(int to, off_t size)
{
    struct stat status {};
    if (::fstat(to, &status) != 0)
        return errno;
    if (size <= status.st_size || ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return 0;
    const int error = errno;
    if (error == EOPNOTSUPP || error == ENOSYS)
        return 0;
    // Gives back what was taken past the end; the content is untouched.
    ::ftruncate(to, status.st_size);
    return error;
}

// Copies size bytes of the file from over the target, which keeps its inode, owner, group,
// mode and attributes, and flushes it: 0, or the errno of the failure. touched tells whether
// the target may have changed. Another writer in place waits for the lock: two copies over
// one file would mix.
int copyOver(int from, off_t size, const ContentFileTarget& target, std::vector<char>& buffer, bool& touched)
{
    const int to = target.reopen(O_WRONLY | O_CLOEXEC);
    if (to < 0)
        return errno;
    int error = 0;
    while (::flock(to, LOCK_EX) != 0 && error == 0)
        error = errno == EINTR ? 0 : errno;
    if (error == 0)
        error = reserveRoom(to, size);
    touched = error == 0;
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
    const ContentFileTarget target = ContentFileTarget::writable(path);
    // A device or a FIFO cannot be replaced; it takes the content as it comes.
    if (target.exists() && !S_ISREG(target.status().st_mode)) {
        m_fd = target.reopen(O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            cannotWrite("cannot write it", errno);
        writeContent(false);
        closeWritten();
        return;
    }

    // Beside the target, so that the rename stays on one file system.
    m_folder = openFolder(target.folder());
    m_fd = createTemporary(m_folder, target.name(), target.exists(), m_tempName);
    StopSignalCleanup cleanup(m_folder, m_tempName);
    writeContent(true);
    const bool replace = !target.exists() || target.giveTo(m_fd);
    // On disk before it replaces the target: a power loss after the rename must not leave
    // an empty or partial file in its place.
    ContentFileSystem& system = ContentFileSystem::current();
    if (system.fsync(m_fd) != 0)
        cannotWrite("cannot write it", errno);
    if (!replace) {
        cleanup.holdStops();
        writeInPlace(target);
        return;
    }
    closeWritten();
    if (system.renameat(m_folder, m_tempName.c_str(), m_folder, target.name().c_str()) != 0)
        cannotWrite("cannot put the written file in its place", errno);
    m_tempName.clear();
    // The rename reaches the disk with the folder: until it has, a power loss may bring the
    // old file back.
    if (system.fsync(m_folder) != 0)
        cannotWrite("it was replaced, but its folder could not be flushed to disk", errno);
}

void ContentFileWriter::writeInPlace(const ContentFileTarget& target)
{
    bool touched = false;
    const int error = copyOver(m_fd, static_cast<off_t>(m_fileBytes), target, m_out, touched);
    if (error == 0) {
        closeWritten();
        ::unlinkat(m_folder, std::exchange(m_tempName, {}).c_str(), 0);
        return;
    }
    if (!touched)
        cannotWrite("cannot write it", error);
    // The target may be half written: the temporary file is all that holds the content.
    const std::string kept = target.folder() + (target.folder() == "/" ? "" : "/") + std::exchange(m_tempName, {});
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
    const ContentFileTarget target = ContentFileTarget::writable(path);
    if (target.exists() && !S_ISREG(target.status().st_mode))
        return;
    const int folder = openFolder(target.folder());
    std::string name;
    try {
        ::close(createTemporary(folder, target.name(), target.exists(), name));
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
    m_placed = reserve;
    m_canReserve = reserve;
    m_startWriteback = reserve;
    m_writebackFrom = 0;
    m_placedBytes = 0;
    m_placedWrittenBack = 0;
    if (!writeSliced())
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

std::vector<std::unique_ptr<ContentFileWriter>> ContentFileWriter::sliceWriters(unsigned count) const
{
    std::vector<std::unique_ptr<ContentFileWriter>> writers;
    for (unsigned i = 0; i < count; ++i) {
        std::unique_ptr<ContentFileWriter> writer = sliceWriter();
        if (!writer)
            return {};
        writer->m_base = m_base;
        writer->m_collect = true;
        writers.push_back(std::move(writer));
    }
    return writers;
}

bool ContentFileWriter::writeSliced()
{
    const unsigned threads = ContentFileThreads::count();
    const std::uint32_t depth = m_words.depth();
    // Whole blocks, about the format's image bytes each, or part of one where the format cuts anywhere.
    const ContentFileThreads::Slicing cut = ContentFileThreads::slicing();
    const std::uint32_t block = blockWords(blockAlignment());
    const std::uint64_t imageBytes = sliceImageBytes(cut.imageBytes);
    const std::uint64_t blockBytes = std::uint64_t{block} * wordBytes();
    const std::uint32_t sliceWords =
        imageBytes < blockBytes && blockAlignment() == 1
            ? static_cast<std::uint32_t>(std::max<std::uint64_t>(1, imageBytes / wordBytes()))
            : block * static_cast<std::uint32_t>(std::max<std::uint64_t>(1, imageBytes / blockBytes));
    const std::size_t slices = (std::size_t{depth} + sliceWords - 1) / sliceWords;
    if (threads < 2 || slices < cut.fewestSlices)
        return false;
    const std::vector<std::unique_ptr<ContentFileWriter>> writers = sliceWriters(threads);
    if (writers.empty())
        return false;
    writeHead();
    if (const int error = writeOut(m_out.data(), m_used))
        cannotWrite("cannot write it", error);
    m_used = 0;
    // Each worker's slice: its records for the tail, and where its text goes in the file.
    std::vector<std::uint64_t> tallies(threads);
    std::vector<std::uint64_t> offsets(threads);
    std::uint64_t records = 0;
    const auto sliceEnd = [&](std::size_t slice) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(depth, std::uint64_t{sliceWords} * (slice + 1)));
    };
    ContentFileThreads::runPlaced(
        slices, threads,
        [&](unsigned worker, std::size_t slice) {
            ContentFileWriter& writer = *writers[worker];
            if (writer.m_out.size() < kSliceStartBytes)
                writer.m_out.resize(kSliceStartBytes);
            writer.m_used = 0;
            tallies[worker] = writer.writeSlice(static_cast<std::uint32_t>(slice * sliceWords), sliceEnd(slice));
        },
        // A file of our own takes each slice at its place, written by the thread that encoded
        // it; any other output takes the slices in order, as they are placed.
        [&](unsigned worker, std::size_t) {
            const ContentFileWriter& writer = *writers[worker];
            records += tallies[worker];
            if (m_placed)
                offsets[worker] = claim(writer.m_used);
            else if (const int error = writeOut(writer.m_out.data(), writer.m_used))
                cannotWrite("cannot write it", error);
        },
        [&](unsigned worker, std::size_t slice) {
            const ContentFileWriter& writer = *writers[worker];
            if (m_placed)
                writeAt(writer.m_out.data(), writer.m_used, offsets[worker]);
            // The observer hears from the calling thread only, as it would without threads.
            if (m_observer && worker == 0)
                m_observer->onProgress(sliceEnd(slice), depth);
        });
    m_writebackFrom = m_fileBytes;
    if (m_observer)
        m_observer->onProgress(depth, depth);
    writeTail(records);
    return true;
}

void ContentFileWriter::flush()
{
    if (m_collect) {
        m_out.resize(2 * m_out.size());
        return;
    }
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

std::uint64_t ContentFileWriter::claim(std::size_t size) noexcept
{
    // Only a file that outgrows one buffer reserves space: most files are small.
    if (m_fileBytes != 0 && m_fileBytes + size > m_reservedBytes && m_canReserve)
        reserveSpace(size);
    return std::exchange(m_fileBytes, m_fileBytes + size);
}

int ContentFileWriter::writeOut(const char* data, std::size_t size) noexcept
{
    const std::uint64_t at = claim(size);
    if (const int error = writeWhole(m_fd, data, size, m_placed ? static_cast<off_t>(at) : -1))
        return error;
    if (m_startWriteback && m_fileBytes - m_writebackFrom >= kWritebackStepBytes)
        startWriteback();
    return 0;
}

void ContentFileWriter::writeAt(const char* data, std::size_t size, std::uint64_t at)
{
    // The file system takes one write of a file at a time and lets the others spin for it:
    // here they wait asleep.
    const std::lock_guard lock(m_placing);
    if (const int error = writeWhole(m_fd, data, size, static_cast<off_t>(at)))
        cannotWrite("cannot write it", error);
    // As startWriteback does for the ordered writes, in steps as large, each over all before
    // it: a slice before this one may have been written after it. A hint, whose failure
    // changes nothing.
    m_placedBytes += size;
    if (m_startWriteback && m_placedBytes - m_placedWrittenBack >= kWritebackStepBytes) {
        static_cast<void>(::sync_file_range(m_fd, 0, static_cast<off_t>(at + size), SYNC_FILE_RANGE_WRITE));
        m_placedWrittenBack = m_placedBytes;
    }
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
