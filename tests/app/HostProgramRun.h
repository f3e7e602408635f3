#pragma once
// Runs the built zoziri-host as a script would, collecting its exit status and output.

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>

struct HostProgramResult {
    int status;
    std::string output;  // standard output and error together
};

// Runs command in sh, its standard error joined to its standard output.
inline HostProgramResult runShellCommand(const std::string& command)
{
    FILE* pipe = ::popen(("{ " + command + "; } 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) != 0;)
        output.append(buffer, got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The program in a command line of sh.
inline std::string hostProgramCommand()
{
    return std::string("'") + ZOZIRI_HOST_PROGRAM + "'";
}

// before: shell commands run first, in the same shell (a limit, a variable).
inline HostProgramResult runHostProgram(const std::string& arguments, const std::string& before = {})
{
    return runShellCommand(before + hostProgramCommand() + " " + arguments);
}

// The tests of other owners' files run the program as nobody: a build folder closed to other
// users (a clone inside a private temporary folder) cannot be run that way.
inline bool hostProgramRunsAsNobody()
{
    return runShellCommand("setpriv --reuid=65534 --regid=65534 --clear-groups " + hostProgramCommand() + " --version")
               .status
        == 0;
}

// Ids of nobody's: the user who runs the program, a colleague, their shared project group.
constexpr uid_t kUser = 65534;
constexpr uid_t kColleague = 4242;
constexpr gid_t kProjectGroup = 4343;

// A command line's start that runs the rest as kUser in kProjectGroup.
inline std::string asUserInProjectGroup()
{
    return "setpriv --reuid=" + std::to_string(kUser) + " --regid=" + std::to_string(kUser)
           + " --groups=" + std::to_string(kProjectGroup) + " ";
}
