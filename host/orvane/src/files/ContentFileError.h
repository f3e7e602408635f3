#pragma once
// What a content-file reader or writer throws when it stops: a FileStatus, the line it
// stopped at (0 when no line applies) and what failed, for the user.

#include <cstdint>
#include <string>

namespace OrvaneCascade {

struct ContentFileError {
    int status;
    std::uint64_t line;
    std::string message;
};

} // namespace OrvaneCascade
