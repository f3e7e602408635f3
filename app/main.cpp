// zoziri-host: the stand-in design tool. Edits a RAM's content in the module's editor,
// or converts, describes and compares content files without a window.

#include "BatchCommands.h"
#include "CompareCommand.h"
#include "EditorPart.h"
#include "HostOptions.h"
#include "StandardStreams.h"
#include "TerminalText.h"

#include <iostream>
#include <new>
#include <sstream>

namespace {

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
    // A failure is 1, but compare's, which scripts read as cmp's, where 1 means "different".
    int failure = 1;
    try {
        const HostOptions options = HostOptions::parse(argc, argv);
        if (options.command == HostOptions::Command::Compare)
            failure = 2;
        switch (options.command) {
        case HostOptions::Command::Help:
            return printed([](std::ostream& out) {
                out << HostOptions::usage();
                return 0;
            });
        case HostOptions::Command::Version:
            return printed([](std::ostream& out) {
                const ZoziriHost::EditorEntryPoints* editor = ZoziriHost::loadEditorPart(std::cerr);
                return editor ? editor->printVersion(out, std::cerr) : 1;
            });
        case HostOptions::Command::Convert:
            return ZoziriHost::runConvertCommand(options, std::cout, std::cerr);
        case HostOptions::Command::Info:
            return printed([&options](std::ostream& out) { return ZoziriHost::runInfoCommand(options, out, std::cerr); });
        case HostOptions::Command::Compare:
            return printed([&options](std::ostream& out) { return ZoziriHost::runCompareCommand(options, out, std::cerr); },
                           2);
        case HostOptions::Command::Edit: {
            const ZoziriHost::EditorEntryPoints* editor = ZoziriHost::loadEditorPart(std::cerr);
            return editor ? editor->edit(options, argc, argv) : 1;
        }
        }
    } catch (const HostOptions::UsageError& error) {
        std::cerr << "zoziri-host: " << ZoziriHost::terminalText(error.what()) << "\nTry 'zoziri-host --help'.\n";
    } catch (const std::bad_alloc&) {
        // Every write goes through a temporary file that unwinding removes: nothing was changed.
        std::cerr << "zoziri-host: not enough memory\n";
        return failure;
    } catch (const std::exception& error) {
        // What the system could not give (a thread, a lock) ends the command as a failure, not
        // a crash; unwinding has removed any temporary file.
        std::cerr << "zoziri-host: " << ZoziriHost::terminalText(error.what()) << '\n';
        return failure;
    }
    return 2;
}
