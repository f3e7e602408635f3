#pragma once
// The content files' system calls with faults put in: installed for its life, each hook set
// decides its call, and every call is recorded in order.

#include "ContentFileSystem.h"

#include <functional>
#include <string>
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
        calls.push_back({"read", fd});
        return onRead ? onRead(fd, buffer, count) : real.read(fd, buffer, count);
    }
    ssize_t write(int fd, const void* data, std::size_t count) override
    {
        calls.push_back({"write", fd});
        return onWrite ? onWrite(fd, data, count) : real.write(fd, data, count);
    }
    int fsync(int fd) override
    {
        calls.push_back({"fsync", fd});
        return onFsync ? onFsync(fd) : real.fsync(fd);
    }
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        calls.push_back({"fchown", fd});
        return onFchown ? onFchown(fd, owner, group) : real.fchown(fd, owner, group);
    }
    int renameat(int fromFolder, const char* from, int toFolder, const char* to) override
    {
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
    OrvaneCascade::ContentFileSystem* m_replaced;
};

} // namespace ContentFileTest
