#include "ContentFileWriter.h"

#include "ContentFileError.h"
#include "IntelHexWriter.h"
#include "MotorolaSWriter.h"
#include "VerilogMemWriter.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 17;
constexpr std::uint64_t kReserveStepBytes = std::uint64_t{1} << 25;

[[noreturn]] void cannotWrite(const std::string& what, int error)
{
    throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0, what + ": " + std::strerror(error)};
}

} // namespace

ContentFileWriter::ContentFileWriter(const ContentWordSource& words, FileProgressObserver* observer)
    : m_words(words), m_observer(observer)
{
}

ContentFileWriter::~ContentFileWriter()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_tempPath.c_str());
    }
}

std::unique_ptr<ContentFileWriter> ContentFileWriter::create(CascadeConverter::FileFormat format,
                                                             const ContentWordSource& words,
                                                             FileProgressObserver* observer, std::string header)
{
    switch (format) {
    case CascadeConverter::INTEL_HEX:
        return std::make_unique<IntelHexWriter>(words, observer);
    case CascadeConverter::MOTOROLA_S:
        return std::make_unique<MotorolaSWriter>(words, observer, std::move(header));
    case CascadeConverter::VERILOG_MEM:
        return std::make_unique<VerilogMemWriter>(words, observer);
    case CascadeConverter::UNKNOWN_FORMAT:
        break;
    }
    return nullptr;
}

void ContentFileWriter::writeFile(const std::string& path)
{
    // A name of our own beside the target, so that the rename stays on one file system.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_tempPath = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt == 100))
            cannotWrite("cannot create a temporary file beside it", errno);
    }
    struct stat target{};
    if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode))
        ::fchmod(m_fd, target.st_mode & 07777);

    m_out.resize(kBufferBytes);
    m_used = 0;
    m_fileBytes = 0;
    m_reservedBytes = 0;
    m_canReserve = true;
    writeBody();
    flush();
    // Gives back the space reserved past the end; the file's size is already right.
    if (m_reservedBytes > m_fileBytes)
        ::ftruncate(m_fd, static_cast<off_t>(m_fileBytes));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_tempPath.c_str());
        cannotWrite("cannot write it", error);
    }
    if (::rename(m_tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_tempPath.c_str());
        cannotWrite("cannot put the written file in its place", error);
    }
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
    // Only a file that outgrows one buffer reserves space: most files are small.
    if (m_fileBytes != 0 && m_fileBytes + m_used > m_reservedBytes && m_canReserve)
        reserveSpace();
    const char* data = m_out.data();
    std::size_t left = m_used;
    while (left != 0) {
        const ssize_t done = ::write(m_fd, data, left);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            cannotWrite("cannot write it", errno);
        }
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    m_fileBytes += m_used;
    m_used = 0;
}

void ContentFileWriter::reserveSpace()
{
    const std::uint64_t wanted = m_fileBytes + m_used + kReserveStepBytes;
    if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_reservedBytes),
                    static_cast<off_t>(wanted - m_reservedBytes))
        == 0)
        m_reservedBytes = wanted;
    else
        m_canReserve = false;
}

} // namespace OrvaneCascade
