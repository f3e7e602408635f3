// zoziri-host: the stand-in design tool. Edits a RAM's content in the module's editor,
// or converts and describes content files without a window.

#include "BatchCommands.h"
#include "CompareCommand.h"
#include "EditCommand.h"
#include "HostOptions.h"
#include "StandardStreams.h"
#include "TerminalText.h"

#include "OstinRelease.h"

#include <iostream>
#include <new>
#include <sstream>

namespace {

// The release the module registered when it was loaded.
int printVersion(std::ostream& out)
{
    const OstinReleaseInfo& release = OstinGetReleaseInfo();
    if (release.buildProgram.empty()) {
        std::cerr << "zoziri-host: the module registered no release information\n";
        return 1;
    }
    out << "zoziri-host with " << release.buildProgram << ' ' << release.externalReleaseNameAndNumber
              << " (release " << release.majorNumber << '.' << release.minorNumber << '.' << release.patchNumber
              << ", capture " << release.captureNumber << ", build " << release.buildNumber << "; built from "
              << release.buildView << ", " << release.buildYear << ")\n";
    return 0;
}

// A command whose output is text for standard output: the text goes out only when complete,
// and a write that did not reach it ends with failedWrite.
template <typename Command>
int printed(Command command, int failedWrite = 1)
{
    std::ostringstream out;
    const int status = command(out);
    const std::string text = out.str();
    if (text.empty())
        return status;
    return ZoziriHost::writeStandardOutput(text, std::cerr) != 0 ? failedWrite : status;
}

} // namespace

int main(int argc, char** argv)
{
    using ZoziriHost::HostOptions;
    ZoziriHost::prepareProcess();
    try {
        const HostOptions options = HostOptions::parse(argc, argv);
        switch (options.command) {
        case HostOptions::Command::Help:
            return printed([](std::ostream& out) {
                out << HostOptions::usage();
                return 0;
            });
        case HostOptions::Command::Version:
            return printed(printVersion);
        case HostOptions::Command::Convert:
            return ZoziriHost::runConvertCommand(options, std::cout, std::cerr);
        case HostOptions::Command::Info:
            return printed([&options](std::ostream& out) { return ZoziriHost::runInfoCommand(options, out, std::cerr); });
        case HostOptions::Command::Compare:
            return printed([&options](std::ostream& out) { return ZoziriHost::runCompareCommand(options, out, std::cerr); },
                           2);
        case HostOptions::Command::Edit:
            return ZoziriHost::runEditCommand(options, argc, argv);
        }
    } catch (const HostOptions::UsageError& error) {
        std::cerr << "zoziri-host: " << ZoziriHost::terminalText(error.what()) << "\nTry 'zoziri-host --help'.\n";
    } catch (const std::bad_alloc&) {
        // Every write goes through a temporary file that unwinding removes: nothing was changed.
        std::cerr << "zoziri-host: not enough memory\n";
        return 1;
    }
    return 2;
}
