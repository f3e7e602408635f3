#include "ContentFileTarget.h"

#include "ContentFileError.h"
#include "ContentFileSystem.h"
#include "OrvaneCascade.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace OrvaneCascade {

namespace {

// As many links as the system itself follows in a path.
constexpr int kMaxLinks = 40;
constexpr const char* kAccessAcl = "system.posix_acl_access";

[[noreturn]] void cannotWrite(const std::string& what, int error)
{
    throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0, what + ": " + std::strerror(error)};
}

std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// What the link at path holds; ok false when it is no link (any more).
std::string linkContent(const std::string& path, bool& ok)
{
    std::string content(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), content.data(), content.size());
    ok = length >= 0;
    if (!ok && errno != EINVAL && errno != ENOENT)
        cannotWrite("cannot follow its link", errno);
    if (static_cast<std::size_t>(length) == content.size())
        cannotWrite("cannot follow its link", ENAMETOOLONG);
    content.resize(ok ? static_cast<std::size_t>(length) : 0);
    return content;
}

// The name the kernel gives the file open at fd.
std::string openedPath(int fd)
{
    bool ok = false;
    std::string path = linkContent(descriptorPath(fd), ok);
    if (!ok)
        cannotWrite("cannot follow its link", errno);
    return path;
}

// Which attributes go with the content: the access ACL, and what users and security modules
// set. The system's own and the trusted ones stay with the file system.
bool carried(std::string_view name)
{
    return name.starts_with("user.") || name.starts_with("security.") || name == kAccessAcl;
}

// The names of the attributes at path, each ended by a zero; empty when the file system
// keeps none.
std::vector<char> attributeNames(const std::string& path)
{
    for (;;) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE)
            return {};
    }
}

// The new file's own value of the attribute, for a value of size bytes: empty when it differs.
std::vector<char> ownValue(int fd, const char* name, std::size_t size)
{
    std::vector<char> value(size);
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    value.resize(got == static_cast<ssize_t>(size) ? size : 0);
    return value;
}

// An attribute the new file already has as it is (a security label the system gave it) is not
// set again: setting it may need a privilege that keeping it does not.
bool copyAttribute(const std::string& from, const char* name, int to)
{
    for (;;) {
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0)
            return errno == ENODATA;
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return (!value.empty() && ownValue(to, name, value.size()) == value)
                   || ::fsetxattr(to, name, value.data(), value.size(), 0) == 0;
        }
        if (errno != ERANGE)
            return false;
    }
}

} // namespace

ContentFileTarget ContentFileTarget::resolve(const std::string& path)
{
    std::string current = path;
    for (int links = 0;; ++links) {
        ContentFileTarget target;
        target.m_handle = ::open(current.c_str(), O_PATH | O_CLOEXEC);
        if (target.m_handle >= 0) {
            if (::fstat(target.m_handle, &target.m_status) != 0)
                cannotWrite("cannot write it", errno);
            std::tie(target.m_folder, target.m_name) = splitPath(openedPath(target.m_handle));
            return target;
        }
        if (errno != ENOENT)
            cannotWrite("cannot write it", errno);
        // Nothing there: a new file, or a link the kernel let us follow to no file yet.
        bool isLink = false;
        const std::string content = linkContent(current, isLink);
        auto [folder, name] = splitPath(current);
        if (!isLink) {
            target.m_name = std::move(name);
            const int opened = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            // A folder that cannot be opened fails when the new file is made, with its reason.
            target.m_folder = opened >= 0 ? openedPath(opened) : std::move(folder);
            if (opened >= 0)
                ::close(opened);
            return target;
        }
        if (links == kMaxLinks)
            cannotWrite("cannot write it", ELOOP);
        current = !content.empty() && content.front() == '/' ? content : folder + "/" + content;
    }
}

ContentFileTarget ContentFileTarget::writable(const std::string& path)
{
    ContentFileTarget target = resolve(path);
    if (target.exists() && S_ISDIR(target.m_status.st_mode))
        throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0, "cannot write it: it is a folder"};
    if (target.exists() && ::faccessat(AT_FDCWD, target.handlePath().c_str(), W_OK, AT_EACCESS) != 0)
        cannotWrite("cannot write it", errno);
    return target;
}

ContentFileTarget::ContentFileTarget(ContentFileTarget&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_name(std::move(other.m_name)), m_status(other.m_status),
      m_handle(std::exchange(other.m_handle, -1))
{
}

ContentFileTarget::~ContentFileTarget()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

int ContentFileTarget::reopen(int flags) const
{
    return ::open(handlePath().c_str(), flags);
}

std::string ContentFileTarget::handlePath() const
{
    return descriptorPath(m_handle);
}

bool ContentFileTarget::giveTo(int fd) const
{
    ContentFileSystem& system = ContentFileSystem::current();
    const mode_t wanted = m_status.st_mode & 07777;
    mode_t mode = wanted;
    const bool owned = system.fchown(fd, m_status.st_uid, m_status.st_gid) == 0;
    if (!owned) {
        mode &= ~mode_t{S_ISUID};
        if (system.fchown(fd, static_cast<uid_t>(-1), m_status.st_gid) != 0)
            mode &= ~mode_t{S_ISGID};
    }
    if (::fchmod(fd, mode) != 0 || !owned || !giveAttributesTo(fd))
        return false;
    // The system drops a set-group-id bit it may not give without saying so.
    struct stat given {};
    return ::fstat(fd, &given) == 0 && (given.st_mode & 07777) == wanted;
}

bool ContentFileTarget::giveAttributesTo(int fd) const
{
    const std::string from = handlePath();
    const std::vector<char> names = attributeNames(from);
    bool hasAcl = false;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (!carried(name))
            continue;
        hasAcl = hasAcl || std::string_view(name) == kAccessAcl;
        if (!copyAttribute(from, name, fd))
            return false;
    }
    // A new file takes the folder's default ACL; the replaced file had none of its own.
    return hasAcl || ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

} // namespace OrvaneCascade
