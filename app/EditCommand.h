#pragma once
// The editor command of zoziri-host: runs the RAM content editor on the example RAM or on
// a content file. Returns the exit status.

#include "HostOptions.h"

namespace ZoziriHost {

int runEditCommand(const HostOptions& options, int argc, char** argv);

} // namespace ZoziriHost
