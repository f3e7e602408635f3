#include "FileStamp.h"

#include "TerminalText.h"

#include <ctime>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace ZoziriHost {

namespace {

// The coarsest clock a Linux file system keeps times by (FAT's two seconds).
constexpr std::time_t kCoarsestTickSeconds = 2;

bool sameTime(const timespec& a, const timespec& b) noexcept
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A checksum of everything path holds; none when it cannot be read.
std::optional<std::uint64_t> contentChecksum(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::vector<char> block(std::size_t{1} << 16);
    std::uint64_t sum = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, block.data(), block.size())) > 0)
        sum = sum * 1099511628211u ^ std::hash<std::string_view>{}({block.data(), static_cast<std::size_t>(got)});
    ::close(fd);
    return got == 0 ? std::optional<std::uint64_t>(sum) : std::nullopt;
}

} // namespace

FileStamp FileStamp::of(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim, status.st_nlink, {}};
}

FileStamp FileStamp::ofContent(const std::string& path)
{
    FileStamp stamp = of(path);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (stamp.exists && now.tv_sec - stamp.changed.tv_sec <= kCoarsestTickSeconds)
        stamp.checksum = contentChecksum(path);
    return stamp;
}

bool FileStamp::sameFile(const FileStamp& other) const noexcept
{
    return exists == other.exists && device == other.device && inode == other.inode;
}

bool FileStamp::stillAt(const std::string& path) const
{
    const FileStamp now = of(path);
    return now.sameFile(*this) && now.size == size && sameTime(now.modified, modified)
           && sameTime(now.changed, changed) && (!checksum || contentChecksum(path) == checksum);
}

void FileStamp::noteReplacedLinks(const std::string& path, std::ostream& err) const
{
    if (!exists || links < 2 || sameFile(of(path)))
        return;
    const nlink_t others = links - 1;
    err << "zoziri-host: note: " << terminalText(path) << " is a new file now; its " << others
        << (others == 1 ? " other hard link keeps" : " other hard links keep") << " the old content\n";
}

} // namespace ZoziriHost
