#pragma once
// The command line of zoziri-host:
//   zoziri-host [edit] [FILE] [--ram WDxWW[/RDxRW]] [--radix ADDR,DATA] [--screenshot PNG] [--size WxH]
//                [--base ADDR] [--input-format EXT]
//   zoziri-host convert IN OUT [--ram ...] [--from write|read] [--to write|read] [--format EXT] [--base ADDR]
//                [--input-format EXT]
//   zoziri-host info FILE [--ram ...] [--base ADDR] [--input-format EXT]
//   zoziri-host compare A B [--ram ...] [--through write|read] [--base ADDR] [--input-format EXT]
//                [--default WORD] [--max N]
//   zoziri-host --help | --version

#include "NumGeneral.h"
#include "OrvaneCascade.h"
#include "OrvaneUtils.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace ZoziriHost {

struct HostOptions {
    enum class Command { Edit, Convert, Info, Compare, Help, Version };

    // A command line that cannot be run: exit status 2.
    class UsageError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // argv[0] is the program. Throws UsageError.
    static HostOptions parse(int argc, const char* const* argv);
    static std::string usage();

    // The RAM of --ram, built; throws UsageError when no two-port memory has that shape.
    OrvaneCascade::CascadeConverter makeConverter() const;

    Command command = Command::Edit;
    std::string file;   // edit (may stay empty), info
    std::string input;  // convert
    std::string output; // convert
    std::string compareA; // compare
    std::string compareB;
    std::string outputFormat; // convert: an extension naming OUT's format, for an OUT without one
    std::string inputFormat;  // an extension naming the input's format, which is then not told from its content
    // The byte address of the RAM's byte 0 in Intel-Hex and Motorola-S files, read and written.
    std::uint32_t baseAddress = 0;
    // The example RAM's shape: write 1024 x 8, read 256 x 32.
    OrvaneCascade::CascadeCalculator::UserLayerConfig ram{256, 32, 1024, 8, 0, 0};
    NumGeneral::NumFormat addressRadix = NumGeneral::HEXADECIMAL;
    NumGeneral::NumFormat dataRadix = NumGeneral::HEXADECIMAL;
    std::string screenshot;
    // The editor's window size in pixels; 0 x 0 is its smallest.
    struct WindowSize {
        int width = 0;
        int height = 0;
        bool operator==(const WindowSize&) const = default;
    };
    static constexpr std::uint32_t kMaxWindowPixels = 8192;
    WindowSize windowSize;
    OrvaneCascade::CascadeConverter::MemoryPort fromPort = OrvaneCascade::CascadeConverter::WRITE_PORT;
    OrvaneCascade::CascadeConverter::MemoryPort toPort = OrvaneCascade::CascadeConverter::WRITE_PORT;
    // compare: the port the words are compared through, the word an unwritten one is taken as
    // (none: a word written on one side only differs), and the most runs told (0: all).
    OrvaneCascade::CascadeConverter::MemoryPort throughPort = OrvaneCascade::CascadeConverter::WRITE_PORT;
    std::optional<OrvaneUtils::UnlimitedVoid> defaultWord;
    std::uint32_t maxRuns = 20;
};

} // namespace ZoziriHost
