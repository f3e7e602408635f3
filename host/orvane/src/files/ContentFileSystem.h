#pragma once
// The system calls that move a content file's data and put it in place, behind one
// replaceable object, so that tests can make them fail as a full disk, a short write, a
// folder removed under the writer or a file changed under the reader would.

#include <cstddef>
#include <sys/types.h>

namespace OrvaneCascade {

class ContentFileSystem {
public:
    virtual ~ContentFileSystem() = default;

    // Each as the system call of its name: the result, and errno set on failure.
    virtual ssize_t read(int fd, void* buffer, std::size_t count);
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t write(int fd, const void* data, std::size_t count);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t count, off_t offset);
    virtual int fsync(int fd);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int renameat(int fromFolder, const char* from, int toFolder, const char* to);

    // The calls in use: the system's own unless others were installed.
    static ContentFileSystem& current();
    // Installs calls (null: the system's own again) and returns those it replaces, null for
    // the system's own. The caller keeps calls alive while installed.
    static ContentFileSystem* install(ContentFileSystem* calls);
};

} // namespace OrvaneCascade
