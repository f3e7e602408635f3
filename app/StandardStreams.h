#pragma once
// The process around zoziri-host's commands: the signals a failed write raises, and the
// standard streams it was started with.

#include <functional>
#include <iosfwd>
#include <string_view>

namespace ZoziriHost {

// Run first. A write past a file-size limit or into a pipe nobody reads then fails with EFBIG
// or EPIPE, and the paths that keep OUT and the edits run, where the signal would have ended
// the process. A standard stream the program was started without is held by /dev/null, opened
// so that it still cannot be used, and no file the program opens takes its place.
void prepareProcess();
bool standardInputClosed();
// Writes text to standard output and closes it: 0, or 1 with the reason told on err.
int writeStandardOutput(std::string_view text, std::ostream& err);
// Runs a command and turns what it throws into its message on err and an exit status: 2 for a
// command line that cannot be run; otherwise the status the command's failure exits with,
// which starts as 1 and which the command may change (compare's is 2).
int runReportingFailures(const std::function<int(int& failure)>& command, std::ostream& err);

} // namespace ZoziriHost
