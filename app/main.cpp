// zoziri-host: the stand-in design tool. Edits a RAM's content in the module's editor,
// or converts and describes content files without a window.

#include "BatchCommands.h"
#include "EditCommand.h"
#include "HostOptions.h"

#include <iostream>

int main(int argc, char** argv)
{
    using ZoziriHost::HostOptions;
    try {
        const HostOptions options = HostOptions::parse(argc, argv);
        switch (options.command) {
        case HostOptions::Command::Help:
            std::cout << HostOptions::usage();
            return 0;
        case HostOptions::Command::Version:
            std::cout << "zoziri-host " << ZOZIRI_HOST_VERSION << '\n';
            return 0;
        case HostOptions::Command::Convert:
            return ZoziriHost::runConvertCommand(options, std::cout, std::cerr);
        case HostOptions::Command::Info:
            return ZoziriHost::runInfoCommand(options, std::cout, std::cerr);
        case HostOptions::Command::Edit:
            return ZoziriHost::runEditCommand(options, argc, argv);
        }
    } catch (const HostOptions::UsageError& error) {
        std::cerr << "zoziri-host: " << error.what() << "\nTry 'zoziri-host --help'.\n";
    }
    return 2;
}
