#include "BatchCommands.h"

#include "ContentFileFormats.h"
#include "ContentFileOutput.h"
#include "ContentFileSummary.h"
#include "FileStamp.h"
#include "FormatTexts.h"
#include "StandardStreams.h"
#include "TerminalText.h"

#include <array>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace ZoziriHost {

namespace {

using OrvaneCascade::CascadeConverter;

constexpr std::string_view kProgram = "zoziri-host: ";

// "-" as a file: standard input, opened by its name so that it is read as any file is.
constexpr std::string_view kStandardStream = "-";
constexpr std::string_view kStandardInputPath = "/dev/stdin";
constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";

constexpr std::array<std::string_view, 2> kPortNames{"write port", "read port"};

// directory (with its trailing '/'), prefix, extension
struct PathParts {
    std::string directory;
    std::string prefix;
    std::string extension;
};

PathParts splitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(nameStart);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string(path.substr(0, nameStart)), std::string(name), {}};
    return {std::string(path.substr(0, nameStart)), std::string(name.substr(0, dot)),
            std::string(name.substr(dot + 1))};
}

std::string inputPath(const std::string& file)
{
    return file == kStandardStream ? std::string(kStandardInputPath) : file;
}

std::string_view shownName(const std::string& file)
{
    return file == kStandardStream ? kStandardInputName : std::string_view(file);
}

// The last file status, standard input named as the user knows it.
int fileFailure(std::ostream& err)
{
    std::string_view text = CascadeConverter::getLastFileStatus().text;
    err << kProgram;
    if (text.starts_with(kStandardInputPath)) {
        err << kStandardInputName;
        text.remove_prefix(kStandardInputPath.size());
    }
    err << terminalText(text) << '\n';
    return 1;
}

CascadeConverter::FileFormat formatOfName(std::string_view name)
{
    const OrvaneCascade::ContentFileFormat* row = OrvaneCascade::contentFileFormatNamed(name);
    return row ? row->format : CascadeConverter::UNKNOWN_FORMAT;
}

// OUT's format: the one --format names, else its extension's; UNKNOWN_FORMAT, told on err,
// when there is none.
CascadeConverter::FileFormat outputFormat(const HostOptions& options, std::ostream& err)
{
    CascadeConverter::FileFormat format = CascadeConverter::UNKNOWN_FORMAT;
    if (!options.outputFormat.empty()) {
        format = formatOfName(options.outputFormat);
        if (format == CascadeConverter::UNKNOWN_FORMAT)
            err << kProgram << "--format: '" << terminalText(options.outputFormat) << "' names no format: use "
                << FormatTexts::nameList("", false) << '\n';
    } else if (options.output == kStandardStream) {
        err << kProgram << "standard output has no extension to tell its format: name it with --format\n";
    } else {
        format = formatOfExtension(options.output);
        if (format == CascadeConverter::UNKNOWN_FORMAT)
            err << kProgram << "cannot tell the format of " << terminalText(options.output)
                << " from its extension: use " << knownExtensions(".") << ", or name it with --format\n";
    }
    return format;
}

int writeOutput(const CascadeConverter& converter, const HostOptions& options, CascadeConverter::FileFormat format,
                const std::optional<CascadeConverter::StartAddress>& start)
{
    if (options.output == kStandardStream)
        return OrvaneCascade::writeContentToDescriptor(converter, options.toPort, format, {}, options.baseAddress,
                                                       STDOUT_FILENO, std::string(kStandardOutputName), start);
    PathParts parts = splitPath(options.output);
    return OrvaneCascade::writeContentFile(converter,
                                           {std::move(parts.directory), std::move(parts.prefix),
                                            std::move(parts.extension), format, options.baseAddress},
                                           options.toPort, start);
}

std::string hexText(std::uint32_t value, int digits)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << std::setfill('0') << std::setw(digits) << value;
    return text.str();
}

// Ranges shown offset by offset: the port's byte addresses as the file's.
void printRanges(std::ostream& out, const std::vector<OrvaneCascade::ContentFileSummary::Range>& ranges,
                 std::uint64_t count, bool hex, std::uint64_t offset = 0)
{
    const auto number = [&](std::uint64_t value) {
        if (hex)
            out << "0x" << std::hex << std::uppercase << value << std::dec;
        else
            out << value;
    };
    out << " in " << count << (count == 1 ? " range" : " ranges");
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        out << (i == 0 ? ": " : ", ");
        number(offset + ranges[i].first);
        if (ranges[i].last != ranges[i].first) {
            out << '-';
            number(offset + ranges[i].last);
        }
    }
    if (count > ranges.size())
        out << " and " << count - ranges.size() << " more";
    out << '\n';
}

} // namespace

std::string startAddressText(const CascadeConverter::StartAddress& start)
{
    if (start.segmented)
        return hexText(start.value >> 16, 4) + ":" + hexText(start.value & 0xFFFF, 4);
    return hexText(start.value, 8);
}

std::optional<CascadeConverter::StartAddress> keptStartAddress(CascadeConverter::FileFormat format,
                                                               const std::string& output, std::ostream& err)
{
    const std::optional<CascadeConverter::StartAddress> start = CascadeConverter::getLastFileStatus().startAddress;
    const OrvaneCascade::ContentFileFormat* row = OrvaneCascade::findContentFileFormat(format);
    if (!start || (row && row->hasBaseAddress))
        return start;
    err << kProgram << "warning: " << terminalText(output) << ": the start address " << startAddressText(*start)
        << " is dropped: a " << (row ? row->name : "") << " file has no place for it\n";
    return std::nullopt;
}

void warnOfIgnoredLines(const std::string& file, std::ostream& err)
{
    const std::uint64_t line = CascadeConverter::getLastFileStatus().ignoredFromLine;
    if (line != 0)
        err << kProgram << "warning: " << terminalText(shownName(file)) << ": line " << line
            << " and after follow the end record and are ignored\n";
}

bool standardInputMissing(const std::string& file, std::ostream& err)
{
    if (file != kStandardStream || !standardInputClosed())
        return false;
    err << kProgram << kStandardInputName << " is closed\n";
    return true;
}

namespace {

// "FILE may be a NAME file": the format's name and the word that reads it.
std::string mayBeText(const std::string& file, CascadeConverter::FileFormat format)
{
    const OrvaneCascade::ContentFileFormat& row = *OrvaneCascade::findContentFileFormat(format);
    std::string_view word = row.names.substr(0, row.names.find(' '));
    return terminalText(shownName(file)) + " may be a " + std::string(row.name) + " file: read it with --input-format "
           + std::string(word);
}

} // namespace

void warnOfLikelyFormat(const CascadeConverter::InputFileDescriptionStruct& input, const std::string& file,
                        std::ostream& err)
{
    const CascadeConverter::FileFormat likely = CascadeConverter::getLastFileStatus().likelyFormat;
    if (input.fileFormat == CascadeConverter::UNKNOWN_FORMAT && likely != CascadeConverter::UNKNOWN_FORMAT)
        err << kProgram << "warning: " << mayBeText(file, likely) << " if it is one\n";
}

void hintOfLikelyFormat(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                        const CascadeConverter::InputFileDescriptionStruct& input, const std::string& file,
                        std::ostream& err)
{
    if (input.fileFormat != CascadeConverter::UNKNOWN_FORMAT)
        return;
    const CascadeConverter::FileFormat likely = OrvaneCascade::likelyFormatOfRefused(converter, port, input);
    if (likely != CascadeConverter::UNKNOWN_FORMAT)
        err << kProgram << "hint: " << mayBeText(file, likely) << '\n';
}

int readInputFile(const CascadeConverter::InputFileDescriptionStruct& input, const std::string& file,
                  CascadeConverter& converter, CascadeConverter::MemoryPort port, std::ostream& err)
{
    if (converter.readAll(input, port) != CascadeConverter::FILE_SUCCESS) {
        fileFailure(err);
        hintOfLikelyFormat(converter, port, input, file, err);
        return 1;
    }
    warnOfIgnoredLines(file, err);
    warnOfLikelyFormat(input, file, err);
    return 0;
}

CascadeConverter::FileFormat formatOfExtension(std::string_view path)
{
    return OrvaneCascade::contentFileFormatOfExtension(splitPath(path).extension);
}

std::string knownExtensions(std::string_view mark)
{
    return FormatTexts::nameList(mark, true);
}

CascadeConverter::InputFileDescriptionStruct describeInput(const HostOptions& options, const std::string& file)
{
    CascadeConverter::FileFormat format = CascadeConverter::UNKNOWN_FORMAT;
    if (!options.inputFormat.empty()) {
        format = formatOfName(options.inputFormat);
        if (format == CascadeConverter::UNKNOWN_FORMAT)
            throw HostOptions::UsageError("--input-format: '" + options.inputFormat + "' names no format: use "
                                          + FormatTexts::nameList("", false));
    } else if (const OrvaneCascade::ContentFileFormat* row = OrvaneCascade::findContentFileFormat(formatOfExtension(file));
               row && !row->recognises) {
        // A format the content does not tell (a raw image): only the name does.
        format = row->format;
    }
    return {inputPath(file), format, options.baseAddress};
}

int runConvertCommand(const HostOptions& options, std::ostream&, std::ostream& err)
{
    const CascadeConverter::FileFormat format = outputFormat(options, err);
    if (format == CascadeConverter::UNKNOWN_FORMAT)
        return 2;
    const CascadeConverter::InputFileDescriptionStruct input = describeInput(options, options.input);
    CascadeConverter converter = options.makeConverter();
    if (standardInputMissing(options.input, err))
        return 1;
    const bool toFile = options.output != kStandardStream;
    // An OUT that cannot be written is refused before anything is read.
    if (toFile && OrvaneCascade::checkContentFileWritable(options.output) != CascadeConverter::FILE_SUCCESS)
        return fileFailure(err);
    if (readInputFile(input, options.input, converter, options.fromPort, err) != 0)
        return 1;
    const auto start = keptStartAddress(format, options.output == kStandardStream ? std::string(kStandardOutputName)
                                                                                   : options.output, err);
    const FileStamp before = toFile ? FileStamp::of(options.output) : FileStamp{};
    if (writeOutput(converter, options, format, start) != CascadeConverter::FILE_SUCCESS)
        return fileFailure(err);
    before.noteReplacedLinks(options.output, err);
    return 0;
}

int runInfoCommand(const HostOptions& options, std::ostream& out, std::ostream& err)
{
    const CascadeConverter::InputFileDescriptionStruct input = describeInput(options, options.file);
    const CascadeConverter converter = options.makeConverter();
    if (standardInputMissing(options.file, err))
        return 1;
    constexpr CascadeConverter::MemoryPort port = CascadeConverter::WRITE_PORT;
    OrvaneCascade::ContentFileSummary summary;
    if (OrvaneCascade::summarizeContentFile(converter, port, input, summary) != CascadeConverter::FILE_SUCCESS) {
        const int status = fileFailure(err);
        hintOfLikelyFormat(converter, port, input, options.file, err);
        return status;
    }
    warnOfIgnoredLines(options.file, err);
    warnOfLikelyFormat(input, options.file, err);

    out << terminalText(shownName(options.file)) << ": " << CascadeConverter::getFormatNameString(summary.format) << ", " << summary.lines
        << (summary.lines == 1 ? " line\n" : " lines\n");
    for (std::size_t i = 0; i < summary.header.size(); ++i)
        out << (i == 0 ? "header: " : ", ") << summary.header[i].first << " = " << summary.header[i].second
            << (i + 1 == summary.header.size() ? "\n" : "");
    out << "records:";
    if (summary.records.empty())
        out << " none";
    for (std::size_t i = 0; i < summary.records.size(); ++i)
        out << (i == 0 ? " " : ", ") << summary.records[i].second << ' ' << summary.records[i].first;
    out << '\n';
    if (const auto& start = CascadeConverter::getLastFileStatus().startAddress)
        out << "start address: " << startAddressText(*start) << '\n';
    const OrvaneCascade::ContentFileFormat& row = *OrvaneCascade::findContentFileFormat(summary.format);
    if (row.addressing == OrvaneCascade::ContentFileFormat::Addressing::BYTES) {
        out << "bytes: " << summary.dataBytes;
        printRanges(out, summary.byteRanges, summary.byteRangeCount, true, row.hasBaseAddress ? options.baseAddress : 0);
    }
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    out << kPortNames[port] << " (" << memory.getDataDepth() << " x " << memory.getDataWidth() << "): " << summary.words
        << (summary.words == 1 ? " word" : " words");
    printRanges(out, summary.wordRanges, summary.wordRangeCount, false);
    return 0;
}

} // namespace ZoziriHost
