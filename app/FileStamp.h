#pragma once
// What tells a file from another one and from its own earlier content: the file it is (device
// and inode) and its size and modification time. Taken through symbolic links; a path with no
// file has the stamp of none.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <sys/stat.h>

namespace ZoziriHost {

struct FileStamp {
    static FileStamp of(const std::string& path);

    bool sameFile(const FileStamp& other) const noexcept;
    // The same file with the same size and modification time, or no file both times.
    bool unchangedFrom(const FileStamp& other) const noexcept;
    // After a write to path that this stamp was taken before: tells err when the write gave
    // path a new file while other hard links keep the old one.
    void noteReplacedLinks(const std::string& path, std::ostream& err) const;

    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    nlink_t links = 0;
};

} // namespace ZoziriHost
