#include "SysPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

constexpr char kDirChar = '/';

} // namespace

int CwdirGetCurrentDirectory(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 1;
    if (!getcwd(buffer, static_cast<std::size_t>(size))) {
        buffer[0] = '\0';
        return 1;
    }
    return 0;
}

std::string SysGetQualifiedPath(const char* path)
{
    const std::string given = path ? path : "";
    if (given.empty() || given.front() == kDirChar)
        return given;
    std::vector<char> cwd(PATH_MAX);
    if (CwdirGetCurrentDirectory(cwd.data(), static_cast<int>(cwd.size())) != 0)
        return given;
    std::string qualified = cwd.data();
    if (qualified.empty() || qualified.back() != kDirChar)
        qualified += kDirChar;
    return qualified + given;
}

int SysPathStat(const char* path, SysStatRecord* record)
{
    if (record)
        *record = {};
    struct stat status {};
    if (!path || !*path)
        return SysSTAT_NOT_FOUND;
    if (stat(path, &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? SysSTAT_NOT_FOUND : SysSTAT_UNREADABLE;
    if (record) {
        record->attributes = S_ISDIR(status.st_mode) ? SysATTR_DIRECTORY : 0;
        record->size = static_cast<std::uint64_t>(status.st_size);
        record->modifiedTime = static_cast<std::int64_t>(status.st_mtime);
    }
    return SysSTAT_EXISTS;
}

char SysGetDirChar()
{
    return kDirChar;
}
