#pragma once
// The content files' system calls with faults put in: installed for its life, each hook set
// decides its call, and every call is recorded in order. Calls from several threads (a file
// written at its places by the threads that encode it) are taken one at a time, and a write
// at a place goes through the write hook, the file standing at that place: a fault written
// for the writes of one thread strikes those of many alike.

#include "ContentFileSystem.h"

#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace ContentFileTest {

class InjectedFileSystem final : public OrvaneCascade::ContentFileSystem {
public:
    InjectedFileSystem() : m_replaced(install(this)) {}
    ~InjectedFileSystem() override { install(m_replaced); }
    InjectedFileSystem(const InjectedFileSystem&) = delete;
    InjectedFileSystem& operator=(const InjectedFileSystem&) = delete;

    ssize_t read(int fd, void* buffer, std::size_t count) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({"read", fd});
        return onRead ? onRead(fd, buffer, count) : real.read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* data, std::size_t count) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({"write", fd});
        return onWrite ? onWrite(fd, data, count) : real.write(fd, data, count);
    }
    ssize_t pwrite(int fd, const void* data, std::size_t count, off_t offset) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({"write", fd});
        if (!onWrite)
            return real.pwrite(fd, data, count, offset);
        if (::lseek(fd, offset, SEEK_SET) < 0)
            return -1;
        return onWrite(fd, data, count);
    }
    int fsync(int fd) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({"fsync", fd});
        return onFsync ? onFsync(fd) : real.fsync(fd);
    }
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({"fchown", fd});
        return onFchown ? onFchown(fd, owner, group) : real.fchown(fd, owner, group);
    }
    int renameat(int fromFolder, const char* from, int toFolder, const char* to) override
    {
        const std::lock_guard lock(m_mutex);
        calls.push_back({"rename", fromFolder});
        return onRename ? onRename(fromFolder, from, toFolder, to) : real.renameat(fromFolder, from, toFolder, to);
    }

    struct Call {
        std::string name;
        int fd; // the file's, or the folder's for a rename
    };
    std::vector<Call> calls;
    std::function<ssize_t(int, void*, std::size_t)> onRead;
    std::function<ssize_t(int, const void*, std::size_t)> onWrite;
    std::function<int(int, const char*, int, const char*)> onRename;
    std::function<int(int, uid_t, gid_t)> onFchown;
    std::function<int(int)> onFsync;
    // The system's own calls, for hooks that pass a call on.
    OrvaneCascade::ContentFileSystem real;

private:
    std::mutex m_mutex;
    OrvaneCascade::ContentFileSystem* m_replaced;
};

} // namespace ContentFileTest
