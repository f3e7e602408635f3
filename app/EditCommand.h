#pragma once
// The editor command of zoziri-host: runs the RAM content editor on the example RAM or on
// a content file. Returns the exit status.

#include "HostOptions.h"

#include <iosfwd>

namespace ZoziriHost {

// Starts the application on the window system (without a display: a message and 2), then
// edits.
int runEditCommand(const HostOptions& options, int argc, char** argv);
// The edit itself, on the application already running; messages for the user on err. A FILE
// that cannot be read or written back ends it before the editor opens; when OK cannot write
// the edits back, the editor stays open with them and the user is told why.
int editContent(const HostOptions& options, std::ostream& err);

} // namespace ZoziriHost
