#include "StandardStreams.h"

#include "HostOptions.h"
#include "TerminalText.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <ostream>
#include <unistd.h>

namespace ZoziriHost {

namespace {

struct StandardStream {
    int fd;
    // The way that stream is not used: a closed one is held open for it only.
    int heldOpenAs;
};

constexpr std::array<StandardStream, 3> kStandardStreams{{
    {STDIN_FILENO, O_WRONLY},
    {STDOUT_FILENO, O_RDONLY},
    {STDERR_FILENO, O_RDONLY},
}};

std::array<bool, kStandardStreams.size()> closedAtStart{};

} // namespace

void prepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    for (const StandardStream& stream : kStandardStreams) {
        if (::fcntl(stream.fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closedAtStart[static_cast<std::size_t>(stream.fd)] = true;
        // The lowest free number: this stream's, as the ones before it are open.
        ::open("/dev/null", stream.heldOpenAs);
    }
}

bool standardInputClosed()
{
    return closedAtStart[STDIN_FILENO];
}

int writeStandardOutput(std::string_view text, std::ostream& err)
{
    const auto fail = [&err](int error) {
        err << "zoziri-host: standard output: cannot write it: " << std::strerror(error) << '\n';
        return 1;
    };
    if (closedAtStart[STDOUT_FILENO]) {
        err << "zoziri-host: standard output is closed\n";
        return 1;
    }
    while (!text.empty()) {
        const ssize_t done = ::write(STDOUT_FILENO, text.data(), text.size());
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        text.remove_prefix(static_cast<std::size_t>(done));
    }
    // A file on some file systems reports its failure only when it is closed.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR)
        return fail(errno);
    return 0;
}

int runReportingFailures(const std::function<int(int& failure)>& command, std::ostream& err)
{
    int failure = 1;
    try {
        return command(failure);
    } catch (const HostOptions::UsageError& error) {
        err << "zoziri-host: " << terminalText(error.what()) << "\nTry 'zoziri-host --help'.\n";
        return 2;
    } catch (const std::bad_alloc&) {
        // Every write goes through a temporary file that unwinding removes: nothing was changed.
        err << "zoziri-host: not enough memory\n";
    } catch (const std::exception& error) {
        // What the system could not give (a thread, a lock) ends the command as a failure, not
        // a crash; unwinding has removed any temporary file.
        err << "zoziri-host: " << terminalText(error.what()) << '\n';
    }
    return failure;
}

} // namespace ZoziriHost
