#pragma once
// What tells a file from another one and from its own earlier content: the file it is (device
// and inode), its size, its modification time and its change time, which no program can set
// back as touch sets the other. A change within the same tick of the file system's clock as
// the one before leaves all of them as they were: for a file changed that recently, the
// stamp holds the content's checksum too. Taken through symbolic links; a path with no file
// has the stamp of none.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace ZoziriHost {

struct FileStamp {
    static FileStamp of(const std::string& path);
    // As of, with the content's checksum where the times alone might not tell a later change.
    static FileStamp ofContent(const std::string& path);

    bool sameFile(const FileStamp& other) const noexcept;
    // path still holds the file of this stamp as it was: the same file, size and times, and
    // the same checksum where one was taken; or no file, both times.
    bool stillAt(const std::string& path) const;
    // After a write to path that this stamp was taken before: tells err when the write gave
    // path a new file while other hard links keep the old one.
    void noteReplacedLinks(const std::string& path, std::ostream& err) const;

    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    nlink_t links = 0;
    std::optional<std::uint64_t> checksum;
};

} // namespace ZoziriHost
