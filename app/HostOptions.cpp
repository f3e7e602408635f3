#include "HostOptions.h"

#include "FormatTexts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace ZoziriHost {

namespace {

using OrvaneCascade::CascadeConverter;
using Command = HostOptions::Command;

constexpr unsigned bitOf(Command command)
{
    return 1u << static_cast<unsigned>(command);
}

struct CommandWord {
    std::string_view word;
    Command command;
};

constexpr std::array<CommandWord, 4> kCommandWords{{
    {"edit", Command::Edit},
    {"convert", Command::Convert},
    {"info", Command::Info},
    {"compare", Command::Compare},
}};

struct PositionalRule {
    Command command;
    std::size_t least;
    std::size_t most;
    std::string_view names;
};

constexpr std::array<PositionalRule, 4> kPositionalRules{{
    {Command::Edit, 0, 1, "at most one FILE"},
    {Command::Convert, 2, 2, "IN and OUT"},
    {Command::Info, 1, 1, "one FILE"},
    {Command::Compare, 2, 2, "A and B"},
}};

struct RadixName {
    std::string_view name;
    NumGeneral::NumFormat format;
};

constexpr std::array<RadixName, 6> kRadixNames{{
    {"hex", NumGeneral::HEXADECIMAL},
    {"bin", NumGeneral::BINARY},
    {"dec", NumGeneral::DECIMAL},
    {"hexadecimal", NumGeneral::HEXADECIMAL},
    {"binary", NumGeneral::BINARY},
    {"decimal", NumGeneral::DECIMAL},
}};

struct PortName {
    std::string_view name;
    CascadeConverter::MemoryPort port;
};

constexpr std::array<PortName, 2> kPortNames{{
    {"write", CascadeConverter::WRITE_PORT},
    {"read", CascadeConverter::READ_PORT},
}};

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

template <typename Table>
auto lookUp(const Table& table, std::string_view text, std::string_view what)
{
    const std::string lower = lowerCase(text);
    for (const auto& entry : table)
        if (entry.name == lower)
            return entry;
    throw HostOptions::UsageError("unknown " + std::string(what) + " '" + std::string(text) + "'");
}

std::uint32_t parseNumber(std::string_view text, std::string_view what, std::string_view option = "--ram")
{
    try {
        return NumGeneral::numStringToULong(std::string(text), 10);
    } catch (const std::exception&) {
        throw HostOptions::UsageError(std::string(option) + ": " + std::string(what) + " '" + std::string(text)
                                      + "' is not a decimal number of 32 bits");
    }
}

// DEPTHxWIDTH, both decimal.
std::pair<std::uint32_t, std::uint32_t> parsePortShape(std::string_view text)
{
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos)
        throw HostOptions::UsageError("--ram: '" + std::string(text) + "' is not DEPTHxWIDTH");
    const std::uint32_t depth = parseNumber(text.substr(0, cross), "depth");
    const std::uint32_t width = parseNumber(text.substr(cross + 1), "width");
    if (CascadeConverter::validateDataDepth(depth) != 1)
        throw HostOptions::UsageError("--ram: the depth " + std::to_string(depth) + " is not 1 to "
                                      + std::to_string(CascadeConverter::kMaxDepth));
    if (CascadeConverter::validateDataWidth(width) != 1)
        throw HostOptions::UsageError("--ram: the width " + std::to_string(width) + " is not 1 to "
                                      + std::to_string(CascadeConverter::kMaxWidth));
    return {depth, width};
}

void applyRam(HostOptions& options, std::string_view value)
{
    const std::size_t slash = value.find('/');
    const auto [writeDepth, writeWidth] = parsePortShape(value.substr(0, slash));
    const auto [readDepth, readWidth] =
        slash == std::string_view::npos ? std::pair{writeDepth, writeWidth} : parsePortShape(value.substr(slash + 1));
    options.ram = {readDepth, readWidth, writeDepth, writeWidth, 0, 0};
}

void applyRadix(HostOptions& options, std::string_view value)
{
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        throw HostOptions::UsageError("--radix: '" + std::string(value) + "' is not ADDR,DATA");
    options.addressRadix = lookUp(kRadixNames, value.substr(0, comma), "radix").format;
    options.dataRadix = lookUp(kRadixNames, value.substr(comma + 1), "radix").format;
}

void applyScreenshot(HostOptions& options, std::string_view value)
{
    options.screenshot = value;
}

// WIDTHxHEIGHT in pixels, both decimal; a window below its smallest size takes that size.
void applySize(HostOptions& options, std::string_view value)
{
    const std::size_t cross = value.find_first_of("xX");
    if (cross == std::string_view::npos)
        throw HostOptions::UsageError("--size: '" + std::string(value) + "' is not WIDTHxHEIGHT");
    const std::uint32_t width = parseNumber(value.substr(0, cross), "width", "--size");
    const std::uint32_t height = parseNumber(value.substr(cross + 1), "height", "--size");
    for (const std::uint32_t pixels : {width, height})
        if (pixels < 1 || pixels > HostOptions::kMaxWindowPixels)
            throw HostOptions::UsageError("--size: " + std::to_string(pixels) + " pixels is not 1 to "
                                          + std::to_string(HostOptions::kMaxWindowPixels));
    options.windowSize = {int(width), int(height)};
}

void applyFrom(HostOptions& options, std::string_view value)
{
    options.fromPort = lookUp(kPortNames, value, "port").port;
}

void applyTo(HostOptions& options, std::string_view value)
{
    options.toPort = lookUp(kPortNames, value, "port").port;
}

void applyThrough(HostOptions& options, std::string_view value)
{
    options.throughPort = lookUp(kPortNames, value, "port").port;
}

// Hexadecimal after "0x", decimal otherwise, as --base; as wide as the text needs, so that the
// port's width can refuse it.
void applyDefault(HostOptions& options, std::string_view value)
{
    const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    OrvaneUtils::UnlimitedVoid word;
    if (OrvaneUtils::numStringToUVoid(std::string(hex ? value.substr(2) : value),
                                      hex ? NumGeneral::HEXADECIMAL : NumGeneral::DECIMAL,
                                      CascadeConverter::kMaxWidth, word)
        != OrvaneUtils::NUMSTRING_VALID)
        throw HostOptions::UsageError("--default: '" + std::string(value)
                                      + "' is not a word: hexadecimal after 0x, or decimal of 32 bits");
    options.defaultWord = word;
}

void applyMax(HostOptions& options, std::string_view value)
{
    options.maxRuns = parseNumber(value, "count", "--max");
}

void applyFormat(HostOptions& options, std::string_view value)
{
    options.outputFormat = value;
}

void applyInputFormat(HostOptions& options, std::string_view value)
{
    options.inputFormat = value;
}

// Hexadecimal after "0x", decimal otherwise, as the byte addresses of a linker map are written.
void applyBase(HostOptions& options, std::string_view value)
{
    const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    try {
        options.baseAddress = NumGeneral::numStringToULong(std::string(hex ? value.substr(2) : value), hex ? 16 : 10);
    } catch (const std::exception&) {
        throw HostOptions::UsageError("--base: '" + std::string(value)
                                      + "' is not a byte address of 32 bits: hexadecimal after 0x, or decimal");
    }
}

struct OptionEntry {
    std::string_view name;
    unsigned commands; // bits of the commands that take it
    void (*apply)(HostOptions&, std::string_view);
};

constexpr unsigned kFileCommands =
    bitOf(Command::Edit) | bitOf(Command::Convert) | bitOf(Command::Info) | bitOf(Command::Compare);

constexpr std::array<OptionEntry, 12> kOptions{{
    {"--ram", kFileCommands, applyRam},
    {"--radix", bitOf(Command::Edit), applyRadix},
    {"--screenshot", bitOf(Command::Edit), applyScreenshot},
    {"--size", bitOf(Command::Edit), applySize},
    {"--from", bitOf(Command::Convert), applyFrom},
    {"--to", bitOf(Command::Convert), applyTo},
    {"--format", bitOf(Command::Convert), applyFormat},
    {"--input-format", kFileCommands, applyInputFormat},
    {"--base", kFileCommands, applyBase},
    {"--through", bitOf(Command::Compare), applyThrough},
    {"--default", bitOf(Command::Compare), applyDefault},
    {"--max", bitOf(Command::Compare), applyMax},
}};

std::string_view commandName(Command command)
{
    for (const CommandWord& entry : kCommandWords)
        if (entry.command == command)
            return entry.word;
    return {};
}

void assignPositionals(HostOptions& options, const std::vector<std::string_view>& positionals)
{
    const PositionalRule& rule =
        *std::find_if(kPositionalRules.begin(), kPositionalRules.end(),
                      [&](const PositionalRule& entry) { return entry.command == options.command; });
    if (positionals.size() < rule.least || positionals.size() > rule.most)
        throw HostOptions::UsageError(std::string(commandName(options.command)) + " takes " + std::string(rule.names));
    if (options.command == Command::Convert) {
        options.input = positionals[0];
        options.output = positionals[1];
    } else if (options.command == Command::Compare) {
        options.compareA = positionals[0];
        options.compareB = positionals[1];
        if (options.compareA == "-" && options.compareB == "-")
            throw HostOptions::UsageError("compare reads only one of A and B from '-'");
    } else if (!positionals.empty()) {
        options.file = positionals[0];
    }
}

} // namespace

HostOptions HostOptions::parse(int argc, const char* const* argv)
{
    HostOptions options;
    std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    for (std::string_view arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            options.command = Command::Help;
            return options;
        }
        if (arg == "--version") {
            options.command = Command::Version;
            return options;
        }
    }

    std::size_t i = 0;
    if (!args.empty())
        for (const CommandWord& entry : kCommandWords)
            if (args[0] == entry.word) {
                options.command = entry.command;
                i = 1;
            }

    std::vector<std::string_view> positionals;
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 1) != "-") {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto option = std::find_if(kOptions.begin(), kOptions.end(),
                                         [&](const OptionEntry& entry) { return entry.name == name; });
        if (option == kOptions.end())
            throw UsageError("unknown option '" + std::string(name) + "'");
        if ((option->commands & bitOf(options.command)) == 0)
            throw UsageError(std::string(commandName(options.command)) + " takes no " + std::string(name));
        std::string_view value;
        if (equals != std::string_view::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError(std::string(name) + " needs a value");
        option->apply(options, value);
    }
    assignPositionals(options, positionals);
    return options;
}

std::string HostOptions::usage()
{
    // The formats' words come from liborvane's table, wrapped to the width of the lines around them.
    constexpr std::string_view kIndent = "            ";
    constexpr std::size_t kWidth = 96;
    return "Usage:\n"
           "  zoziri-host [edit] [FILE] [--ram WDxWW[/RDxRW]] [--radix ADDR,DATA] [--screenshot PNG]\n"
           "                     [--size WxH] [--base ADDR] [--input-format EXT]\n"
           "  zoziri-host convert IN OUT [--ram WDxWW[/RDxRW]] [--from write|read] [--to write|read]\n"
           "                     [--format EXT] [--base ADDR] [--input-format EXT]\n"
           "  zoziri-host info FILE [--ram WDxWW[/RDxRW]] [--base ADDR] [--input-format EXT]\n"
           "  zoziri-host compare A B [--ram WDxWW[/RDxRW]] [--through write|read] [--base ADDR]\n"
           "                     [--input-format EXT] [--default WORD] [--max N]\n"
           "  zoziri-host --help | --version\n"
           "\n"
           "Commands:\n"
           "  edit      edit the RAM's content; without FILE the example RAM, with FILE its content,\n"
           "            imported through the write port and written back to FILE after OK\n"
           "  convert   import IN through one port and export OUT through the other; IN's format comes\n"
           "            from its content ("
           + FormatTexts::readByExtension()
           + "), OUT's from its extension or --format:\n"
           + std::string(kIndent) + FormatTexts::wrap(FormatTexts::helpFormats(), kIndent, kWidth)
           + "\n"
             "  info      FILE's format, its records, and the addresses and words its data covers\n"
             "  compare   read A and B, each as convert reads IN, into the same RAM and compare them word\n"
             "            by word through one port: a line for each run of words that differ, then a count\n"
             "\n"
             "IN, OUT, info's FILE and one of A and B may be '-': standard input, or standard output\n"
             "(with --format).\n"
             "\n"
             "Options:\n"
             "  --ram WDxWW[/RDxRW]  the write port's depth x width and the read port's;\n"
             "                       default 1024x8/256x32, the read port the write port's shape if not given\n"
             "  --radix ADDR,DATA    the editor's address and data radixes: hex, bin or dec; default hex,hex\n"
             "  --screenshot PNG     render the editor to PNG and exit\n"
             "  --size WxH           the editor's window width x height in pixels, not below its\n"
             "                       smallest size; default the smallest\n"
             "  --from PORT          the port convert imports through: write or read; default write\n"
             "  --to PORT            the port convert exports through: write or read; default write\n"
             "  --format EXT         OUT's format, named by one of its extensions (hex, s, mem, bin, ...)\n"
             "                       or its name, whatever OUT's name; needed for OUT '-'\n"
             "  --input-format EXT   the input's format, named as --format names it, never told from its\n"
             "                       content; needed for a format the content does not tell, and for\n"
             "                       raw binary read from '-' or a name without .bin\n"
             "  --through PORT       the port compare compares through: write or read; default write\n"
             "  --default WORD       compare takes a word written in neither file as WORD on both sides\n"
             "                       (hexadecimal after 0x, or decimal); without it a word written in one\n"
             "                       file only differs, told as only in A or only in B\n"
             "  --max N              the most runs compare tells; default 20, 0 for all\n"
             "  --base ADDR          the byte address of the RAM's first byte in the files of formats with\n"
             "                       addresses (hexadecimal after 0x, or decimal): reading moves the file's\n"
             "                       ADDR to the RAM's byte 0, writing puts byte 0 at ADDR; default 0.\n"
             "                       "
           + FormatTexts::wrap("Files of " + FormatTexts::formatsWithoutBase() + " start at the RAM's byte 0",
                               std::string(23, ' '), kWidth)
           + "\n"
             "\n"
             "Exit status: 0 success, 1 a failed file operation, 2 bad arguments.\n"
             "compare's, as cmp's and diff's: 0 the same, 1 different, 2 a file that cannot be read or bad\n"
             "arguments.\n";
}

OrvaneCascade::CascadeConverter HostOptions::makeConverter() const
{
    try {
        return OrvaneCascade::CascadeConverter(ram);
    } catch (const std::invalid_argument& error) {
        throw UsageError(std::string("--ram: ") + error.what());
    }
}

} // namespace ZoziriHost
