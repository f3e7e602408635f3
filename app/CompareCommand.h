#pragma once
// zoziri-host compare: two content files read into the same RAM and compared word by word
// through one port. Exit status as cmp's and diff's, which scripts expect of a compare: 0 the
// same, 1 different, 2 trouble (a file that cannot be read, told on err). A --ram or --default
// that cannot be used throws HostOptions::UsageError.

#include "HostOptions.h"

#include <iosfwd>

namespace ZoziriHost {

// A line on out for each run of words that differ (at most options.maxRuns of them, 0 all),
// then a count of runs and words; nothing when the contents are the same.
int runCompareCommand(const HostOptions& options, std::ostream& out, std::ostream& err);

} // namespace ZoziriHost
