#include "ContentFileSystem.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace OrvaneCascade {

namespace {

std::atomic<ContentFileSystem*> installed{nullptr};

} // namespace

ssize_t ContentFileSystem::read(int fd, void* buffer, std::size_t count)
{
    return ::read(fd, buffer, count);
}

ssize_t ContentFileSystem::pread(int fd, void* buffer, std::size_t count, off_t offset)
{
    return ::pread(fd, buffer, count, offset);
}

ssize_t ContentFileSystem::write(int fd, const void* data, std::size_t count)
{
    return ::write(fd, data, count);
}

ssize_t ContentFileSystem::pwrite(int fd, const void* data, std::size_t count, off_t offset)
{
    return ::pwrite(fd, data, count, offset);
}

int ContentFileSystem::fsync(int fd)
{
    return ::fsync(fd);
}

int ContentFileSystem::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int ContentFileSystem::renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    return ::renameat(fromFolder, from, toFolder, to);
}

ContentFileSystem& ContentFileSystem::current()
{
    static ContentFileSystem system;
    ContentFileSystem* calls = installed.load();
    return calls ? *calls : system;
}

ContentFileSystem* ContentFileSystem::install(ContentFileSystem* calls)
{
    return installed.exchange(calls);
}

} // namespace OrvaneCascade
