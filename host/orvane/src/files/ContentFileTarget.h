#pragma once
// The file a content file is written to, found as the kernel finds it: symbolic links are
// followed by the kernel's own open, so that a link it refuses (one that another user owns
// in a shared sticky folder, under fs.protected_symlinks) is refused here as cp is refused.
// A link that leads to no file yet leads to where the new file goes. The file found stays
// open (as a path only), so that a write in place reaches that file whatever is renamed.

#include <string>
#include <sys/stat.h>

namespace OrvaneCascade {

class ContentFileTarget {
public:
    // Each throws ContentFileError with FILE_CANNOT_WRITE.
    static ContentFileTarget resolve(const std::string& path);
    // As resolve, and refused as cp refuses it: a folder, or a file the process may not write
    // though its folder would let it be replaced.
    static ContentFileTarget writable(const std::string& path);

    ContentFileTarget(ContentFileTarget&& other) noexcept;
    ContentFileTarget& operator=(ContentFileTarget&&) = delete;
    ContentFileTarget(const ContentFileTarget&) = delete;
    ContentFileTarget& operator=(const ContentFileTarget&) = delete;
    ~ContentFileTarget();

    // The folder as the kernel names it (links resolved) and the file's name there.
    const std::string& folder() const noexcept { return m_folder; }
    const std::string& name() const noexcept { return m_name; }
    std::string path() const { return m_folder + (m_folder == "/" ? "" : "/") + m_name; }
    bool exists() const noexcept { return m_handle >= 0; }
    const struct stat& status() const noexcept { return m_status; }

    // The file found, opened again with flags: -1 and errno on failure.
    int reopen(int flags) const;
    // Gives the new file fd, written to replace the target, the target's owner, group,
    // permission bits, access ACL and user and security attributes, as far as the process
    // may; where it cannot give the owner or the group, their set-id bit is dropped. Call it
    // after the writes: the system clears a set-id bit on a write. False when the new file
    // could not take them all, and the target must be written in place.
    bool giveTo(int fd) const;

private:
    ContentFileTarget() = default;
    std::string handlePath() const;
    bool giveAttributesTo(int fd) const;

    std::string m_folder;
    std::string m_name;
    struct stat m_status {};
    int m_handle = -1;
};

} // namespace OrvaneCascade
