#include "ContentInputFile.h"

#include "ContentFileError.h"
#include "ContentFileSystem.h"
#include "OrvaneCascade.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kHoldChunkBytes = std::size_t{1} << 12;
// What peekFirst holds of a run of blanks before it drops what it may.
constexpr std::size_t kHoldLimitBytes = std::size_t{1} << 16;

[[noreturn]] void cannotRead(const char* what, int error)
{
    throw ContentFileError{CascadeConverter::FILE_CANNOT_OPEN, 0, std::string(what) + ": " + std::strerror(error)};
}

bool sameTime(const timespec& a, const timespec& b) noexcept
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

ContentInputFile::ContentInputFile(const std::string& fileName)
{
    m_fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        cannotRead("cannot open it", errno);
    if (::fstat(m_fd, &m_opened) != 0) {
        const int error = errno;
        ::close(m_fd);
        cannotRead("cannot open it", error);
    }
    if (S_ISDIR(m_opened.st_mode)) {
        ::close(m_fd);
        throw ContentFileError{CascadeConverter::FILE_CANNOT_OPEN, 0, "cannot open it: it is a folder"};
    }
}

ContentInputFile::~ContentInputFile()
{
    ::close(m_fd);
}

std::string ContentInputFile::peekStart(bool (*skip)(char), std::size_t count)
{
    std::size_t scanned = 0;
    for (;; ++scanned) {
        if (scanned == m_held.size()) {
            if (m_held.size() >= kHoldLimitBytes) {
                dropSkipped(scanned);
                scanned = m_held.size();
            }
            if (!holdMore())
                return {};
        }
        if (!skip(m_held[scanned]))
            break;
    }
    while (m_held.size() - scanned < count && holdMore()) {
    }
    return std::string(m_held.data() + scanned, std::min(count, m_held.size() - scanned));
}

void ContentInputFile::dropSkipped(std::size_t keep)
{
    // A CR at the end may be the first half of a CR LF: it stays, with what follows it.
    std::size_t lineStart = keep;
    if (lineStart != 0 && m_held[lineStart - 1] == '\r')
        --lineStart;
    while (lineStart != 0 && m_held[lineStart - 1] != '\n' && m_held[lineStart - 1] != '\r')
        --lineStart;
    for (std::size_t i = 0; i < lineStart; ++i)
        if (m_held[i] == '\n' || (m_held[i] == '\r' && m_held[i + 1] != '\n'))
            ++m_linesDropped;
    // Of the blanks that start the unfinished line, the last stands for them all.
    const std::size_t blanksFrom = lineStart < keep && m_held[keep - 1] != '\r' ? keep - 1 : lineStart;
    std::copy(m_held.begin() + static_cast<std::ptrdiff_t>(blanksFrom), m_held.begin() + static_cast<std::ptrdiff_t>(keep),
              m_held.begin());
    m_held.resize(keep - blanksFrom);
    setg(m_held.data(), m_held.data(), m_held.data() + m_held.size());
}

std::uint64_t ContentInputFile::size() const noexcept
{
    return S_ISREG(m_opened.st_mode) ? static_cast<std::uint64_t>(m_opened.st_size) : 0;
}

void ContentInputFile::requireUnchanged() const
{
    if (!S_ISREG(m_opened.st_mode))
        return;
    struct stat now {};
    if (::fstat(m_fd, &now) != 0)
        cannotRead("cannot read it", errno);
    if (now.st_size != m_opened.st_size || !sameTime(now.st_mtim, m_opened.st_mtim)
        || !sameTime(now.st_ctim, m_opened.st_ctim))
        throw ContentFileError{CascadeConverter::FILE_CANNOT_OPEN, 0, "the file changed while it was read"};
}

ContentInputFile::int_type ContentInputFile::underflow()
{
    if (gptr() == egptr()) {
        m_held.clear();
        setg(nullptr, nullptr, nullptr);
        if (!holdMore())
            return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

std::streamsize ContentInputFile::xsgetn(char* out, std::streamsize count)
{
    const auto wanted = static_cast<std::size_t>(count);
    const std::size_t held = std::min(wanted, static_cast<std::size_t>(egptr() - gptr()));
    // Nothing held leaves the get area null, and memcpy takes no null pointer, even for 0 bytes.
    if (held != 0) {
        std::memcpy(out, gptr(), held);
        gbump(static_cast<int>(held));
    }
    std::size_t done = held;
    while (done < wanted) {
        const std::size_t got = readSome(out + done, wanted - done);
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::streamsize>(done);
}

std::size_t ContentInputFile::readSome(char* out, std::size_t count)
{
    for (;;) {
        const ssize_t got = ContentFileSystem::current().read(m_fd, out, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            cannotRead("the file could not be read", errno);
    }
}

std::size_t ContentInputFile::readAt(std::uint64_t offset, char* out, std::size_t count) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ContentFileSystem::current().pread(m_fd, out + done, count - done,
                                                               static_cast<off_t>(offset + done));
        if (got == 0)
            break;
        if (got > 0)
            done += static_cast<std::size_t>(got);
        else if (errno != EINTR)
            cannotRead("the file could not be read", errno);
    }
    return done;
}

bool ContentInputFile::holdMore()
{
    const auto consumed = static_cast<std::size_t>(gptr() - eback());
    const std::size_t before = m_held.size();
    m_held.resize(before + kHoldChunkBytes);
    const std::size_t got = readSome(m_held.data() + before, kHoldChunkBytes);
    m_held.resize(before + got);
    setg(m_held.data(), m_held.data() + consumed, m_held.data() + m_held.size());
    return got != 0;
}

} // namespace OrvaneCascade
