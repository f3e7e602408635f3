#include "FileStamp.h"

#include "TerminalText.h"

#include <ostream>

namespace ZoziriHost {

FileStamp FileStamp::of(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_nlink};
}

bool FileStamp::sameFile(const FileStamp& other) const noexcept
{
    return exists == other.exists && device == other.device && inode == other.inode;
}

bool FileStamp::unchangedFrom(const FileStamp& other) const noexcept
{
    return sameFile(other) && size == other.size && modified.tv_sec == other.modified.tv_sec
           && modified.tv_nsec == other.modified.tv_nsec;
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
