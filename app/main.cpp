// zoziri-host: the stand-in design tool. Edits a RAM's content in the module's editor,
// or converts, describes and compares content files without a window.

#include "BatchCommands.h"
#include "CompareCommand.h"
#include "EditorPart.h"
#include "HostOptions.h"
#include "StandardStreams.h"

#include <iostream>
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

// The release the module registers, which only the editor's part loads: 0, or 1 told on err.
int printVersion(std::ostream& out, std::ostream& err)
{
    const ZoziriHost::EditorEntryPoints* editor = ZoziriHost::loadEditorPart(err);
    if (!editor)
        return 1;
    const char* text = editor->versionText();
    if (!text) {
        err << "zoziri-host: the module registered no release information\n";
        return 1;
    }
    out << text;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using ZoziriHost::HostOptions;
    ZoziriHost::prepareProcess();
    return ZoziriHost::runReportingFailures(
        [argc, argv](int& failure) {
            const HostOptions options = HostOptions::parse(argc, argv);
            // A failure is 1, but compare's, which scripts read as cmp's, where 1 means "different".
            if (options.command == HostOptions::Command::Compare)
                failure = 2;
            switch (options.command) {
            case HostOptions::Command::Help:
                return printed([](std::ostream& out) {
                    out << HostOptions::usage();
                    return 0;
                });
            case HostOptions::Command::Version:
                return printed([](std::ostream& out) { return printVersion(out, std::cerr); });
            case HostOptions::Command::Convert:
                return ZoziriHost::runConvertCommand(options, std::cout, std::cerr);
            case HostOptions::Command::Info:
                return printed(
                    [&options](std::ostream& out) { return ZoziriHost::runInfoCommand(options, out, std::cerr); });
            case HostOptions::Command::Compare:
                return printed(
                    [&options](std::ostream& out) { return ZoziriHost::runCompareCommand(options, out, std::cerr); },
                    2);
            case HostOptions::Command::Edit: {
                const ZoziriHost::EditorEntryPoints* editor = ZoziriHost::loadEditorPart(std::cerr);
                return editor ? editor->edit(argc, argv) : 1;
            }
            }
            return 2;
        },
        std::cerr);
}
