#include "ContentFileIO.h"

#include "BitImage.h"
#include "ContentFileFormats.h"
#include "ContentFileOutput.h"
#include "ContentFilePieces.h"
#include "ContentFileReader.h"
#include "ContentFileWriter.h"
#include "ContentImageSink.h"
#include "ContentInputFile.h"
#include "ContentWordSource.h"
#include "HexCodec.h"
#include "NumGeneral.h"

#include <algorithm>
#include <array>
#include <istream>

namespace OrvaneCascade {

namespace {

const ContentFileFormat& formatEntry(CascadeConverter::FileFormat format)
{
    if (const ContentFileFormat* entry = findContentFileFormat(format))
        return *entry;
    throw std::invalid_argument("EXCEPTION: Unknown file format!");
}

// The highest byte address an Intel-Hex or S-record file can give.
constexpr std::uint64_t kHighestFileAddress = 0xFFFFFFFF;

// The base a format takes: 0 for one without a base address.
std::uint64_t baseFor(CascadeConverter::FileFormat format, std::uint32_t base)
{
    const ContentFileFormat* entry = findContentFileFormat(format);
    return entry && entry->hasBaseAddress ? base : 0;
}

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Checks syntax and records only: without a memory there is no depth or width to hold the
// data against but the widest word there is.
class ValidationSink final : public ContentRecordSink {
public:
    void putBytes(std::uint64_t, const std::uint8_t*, std::size_t) override {}
    std::uint32_t wordWidth() const override { return CascadeConverter::kMaxWidth; }
    std::uint64_t byteCount() const override
    {
        return std::uint64_t{CascadeConverter::kMaxDepth} * CascadeConverter::kMaxWordBytes;
    }
    void setBaseAddress(std::uint64_t) override {}
    bool takesAnyShape() const override { return true; }
};

std::string outputFileName(const CascadeConverter::OutputFileDescriptionStruct& output)
{
    return output.directory + output.filePrefix + (output.fileExtension.empty() ? "" : "." + output.fileExtension);
}

// The length of a seekable stream, from its start; 0 when it cannot be told. The stream is
// left at its start.
std::uint64_t streamLength(std::istream& in)
{
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.clear();
    in.seekg(0);
    return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

ContentFileError unknownFormat()
{
    std::string names;
    const auto formats = contentFileFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        names += std::string(i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + std::string(formats[i].name);
    return {CascadeConverter::FILE_UNKNOWN_FORMAT, 0, "not a file of any format read here: " + names};
}

// Refused before anything is written: the file could not give the addresses.
void requireAddressable(CascadeConverter::FileFormat format, std::uint64_t base, std::uint64_t bytes)
{
    if (base + bytes - 1 > kHighestFileAddress)
        throw ContentFileError{CascadeConverter::FILE_CANNOT_WRITE, 0,
                               "the memory's " + std::to_string(bytes) + " bytes from base address "
                                   + ContentFileReader::hexText(base, 8) + " end past "
                                   + ContentFileReader::hexText(kHighestFileAddress, 8) + ", the highest address of "
                                   + withArticle(formatEntry(format).name) + " file"};
}

std::uint64_t portBytes(const CascadeConverter& converter, CascadeConverter::MemoryPort port)
{
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    return std::uint64_t{memory.getDataDepth()} * ((memory.getDataWidth() + 7) / 8);
}

} // namespace

class ContentFileIO::PortWords final : public ContentWordSource {
public:
    PortWords(const Converter& converter, Converter::MemoryPort port)
        : m_converter(converter), m_port(port), m_depth(converter.getMemory(port).getDataDepth()),
          m_width(converter.getMemory(port).getDataWidth()), m_wordBytes((m_width + 7) / 8),
          m_wordsPerPage(m_width % 8 == 0 ? static_cast<std::uint32_t>(8 * converter.m_image.pageBytes() / m_width) : 0)
    {
    }
    std::uint32_t depth() const override { return m_depth; }
    std::uint32_t width() const override { return m_width; }
    std::uint32_t wordsPerRun() const override { return m_wordsPerPage; }
    const std::uint8_t* readWords(std::uint32_t address, std::uint32_t count, std::uint8_t* scratch) const override
    {
        if (const std::uint8_t* run = imageRun(address, count))
            return run;
        for (std::uint32_t i = 0; i < count; ++i)
            m_converter.readWord(m_port, address + i, scratch + std::size_t{i} * m_wordBytes);
        return scratch;
    }

private:
    // With whole-byte words a word's bytes lie in the image as the file holds them; null where
    // the words cross a page or a unit among them reads the default.
    const std::uint8_t* imageRun(std::uint32_t address, std::uint32_t count) const
    {
        if (m_wordsPerPage == 0 || count == 0 || HexCodec::path() == HexCodec::Path::PORTABLE)
            return nullptr;
        const std::uint32_t page = address / m_wordsPerPage;
        if ((address + count - 1) / m_wordsPerPage != page)
            return nullptr;
        const std::uint32_t inPage = address % m_wordsPerPage;
        const std::uint64_t units = m_converter.unitsPerWord(m_port);
        if (!BitImage::allBitsSet(m_converter.m_written.page(page), inPage * units, count * units))
            return nullptr;
        return m_converter.m_image.page(page).data() + std::size_t{inPage} * m_wordBytes;
    }

    const Converter& m_converter;
    Converter::MemoryPort m_port;
    std::uint32_t m_depth;
    std::uint32_t m_width;
    std::size_t m_wordBytes;
    std::uint32_t m_wordsPerPage;
};

int ContentFileIO::readAll(Converter& converter, const Converter::InputFileDescriptionStruct& input,
                           Converter::MemoryPort port, FileProgressObserver* observer)
{
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    const std::uint32_t depth = memory.getDataDepth();
    const std::uint32_t width = memory.getDataWidth();
    const std::uint64_t units = std::uint64_t{depth} * width / converter.m_unitWidth;
    // A memory holding nothing takes the file straight into its image and is erased again
    // if the file fails; one with content reads into a copy.
    const bool direct = !BitImage::anyBitSet(converter.m_written, 0, units);
    CopyOnWriteBytes stagedImage;
    if (!direct)
        stagedImage = converter.m_image;
    ContentImageSink sink(direct ? converter.m_image : stagedImage, depth, width);
    if (input.baseAddress == 0)
        sink.keepSpanPastMemory();
    ReadReport read;
    try {
        read = readFile(input, sink, observer, direct ? &sink : nullptr);
    } catch (const ContentFileError& error) {
        if (direct)
            converter.eraseContent();
        // A refusal kept while the read went on came first.
        return report(sink.keptRefusal().value_or(error), input.fileName);
    } catch (...) {
        if (direct)
            converter.eraseContent();
        throw;
    }
    if (const std::optional<ContentFileError>& refusal = sink.keptRefusal()) {
        if (direct)
            converter.eraseContent();
        const int status = report(*refusal, input.fileName);
        Converter::FileStatusInfo& info = lastStatus();
        const ContentFileFormat* entry = findContentFileFormat(read.format);
        info.spanKnown = entry && entry->hasBaseAddress;
        info.spanLowest = sink.spanLowest();
        info.spanHighest = sink.spanHighest();
        return status;
    }
    const OrvaneUtils::UnlimitedVoid defaultWord = converter.getDefaultWord(port);
    if (direct) {
        sink.commit(converter.m_written, converter.m_unitWidth, defaultWord.getBytes());
    } else {
        CopyOnWriteBytes stagedWritten = converter.m_written;
        sink.commit(stagedWritten, converter.m_unitWidth, defaultWord.getBytes());
        converter.m_image.swap(stagedImage);
        converter.m_written.swap(stagedWritten);
    }
    return reportSuccess(read);
}

template <typename Write>
int ContentFileIO::writeWith(const Converter& converter, Converter::MemoryPort port, Converter::FileFormat format,
                             const std::string& header, std::uint32_t baseAddress, const std::string& name,
                             FileProgressObserver* observer, Write write)
{
    const PortWords words(converter, port);
    const auto writer = ContentFileWriter::create(format, words, observer, header);
    if (!writer)
        return report(unknownFormat(), name);
    try {
        const std::uint64_t base = baseFor(format, baseAddress);
        requireAddressable(format, base, portBytes(converter, port));
        writer->setBaseAddress(base);
        write(*writer);
    } catch (const ContentFileError& error) {
        return report(error, name);
    }
    return reportSuccess();
}

int ContentFileIO::writeAll(const Converter& converter, const Converter::OutputFileDescriptionStruct& output,
                            Converter::MemoryPort port, FileProgressObserver* observer,
                            const std::optional<Converter::StartAddress>& startAddress)
{
    const std::string path = outputFileName(output);
    return writeWith(converter, port, output.fileFormat, output.filePrefix, output.baseAddress, path, observer,
                     [&](ContentFileWriter& writer) {
                         writer.setStartAddress(startAddress);
                         writer.writeFile(path);
                     });
}

int ContentFileIO::writeTo(const Converter& converter, Converter::MemoryPort port, Converter::FileFormat format,
                           const std::string& header, std::uint32_t baseAddress, int fd, const std::string& name,
                           const std::optional<Converter::StartAddress>& startAddress)
{
    return writeWith(converter, port, format, header, baseAddress, name, nullptr, [&](ContentFileWriter& writer) {
        writer.setStartAddress(startAddress);
        writer.writeTo(fd);
    });
}

int ContentFileIO::checkAddressable(const Converter& converter, Converter::MemoryPort port,
                                    Converter::FileFormat format, std::uint32_t baseAddress, const std::string& name)
{
    try {
        requireAddressable(format, baseFor(format, baseAddress), portBytes(converter, port));
    } catch (const ContentFileError& error) {
        return report(error, name);
    }
    return reportSuccess();
}

int ContentFileIO::checkWritable(const std::string& fileName)
{
    try {
        ContentFileWriter::requireWritable(fileName);
    } catch (const ContentFileError& error) {
        return report(error, fileName);
    }
    return reportSuccess();
}

bool ContentFileIO::sameContent(const Converter& a, const Converter& b)
{
    return a == b;
}

int ContentFileIO::predictOutputFiles(const Converter::OutputFileDescriptionStruct& output,
                                      std::vector<Converter::FileContentDescriptionStruct>* files)
{
    if (files)
        files->clear();
    const std::string path = outputFileName(output);
    // Refused as writeAll refuses it, so that no name is promised that will not be written.
    if (!findContentFileFormat(output.fileFormat))
        return report(unknownFormat(), path);
    if (files)
        files->push_back({path});
    return reportSuccess();
}

int ContentFileIO::validateInputFile(std::istream& in, FileProgressObserver* observer)
{
    const Converter::FileFormat format = detectFileFormat(in);
    try {
        ValidationSink sink;
        const auto reader = ContentFileReader::create(format, in, sink);
        if (!reader)
            throw unknownFormat();
        if (observer)
            reader->setProgressObserver(observer, streamLength(in));
        reader->read();
    } catch (const ContentFileError& error) {
        return report(error, {});
    }
    return reportSuccess();
}

CascadeConverter::FileFormat ContentFileIO::detectFileFormat(std::istream& in)
{
    in.clear();
    in.seekg(0);
    std::string start;
    for (char c; start.size() < ContentFileFormat::kDetectBytes && in.get(c);)
        if (!start.empty() || !isBlankChar(c))
            start += c;
    in.clear();
    in.seekg(0);
    return contentFileFormatOfStart(start);
}

std::string ContentFileIO::getFormatNameString(Converter::FileFormat format)
{
    return std::string(formatEntry(format).name);
}

std::string ContentFileIO::getFileExtensionString(Converter::FileFormat format)
{
    return std::string(formatEntry(format).extension);
}

CascadeConverter::FileStatusInfo& ContentFileIO::lastStatus()
{
    thread_local Converter::FileStatusInfo status;
    return status;
}

ContentFileIO::ReadReport ContentFileIO::readFile(const Converter::InputFileDescriptionStruct& input,
                                                  ContentRecordSink& sink, FileProgressObserver* observer,
                                                  ContentImageSink* imageSink)
{
    const Converter::FileFormat format = input.fileFormat;
    // Read once from its start, whatever it is: a pipe cannot be rewound after the format was told.
    ContentInputFile file(input.fileName);
    std::istream in(&file);
    // A read error then reaches the reader as the file's own fault, with its reason.
    in.exceptions(std::ios::badbit);
    ReadReport result;
    result.format = format;
    if (format == Converter::UNKNOWN_FORMAT)
        result.format = contentFileFormatOfStart(file.peekStart(isBlankChar, ContentFileFormat::kDetectBytes));
    if (imageSink) {
        // A file cut or rewritten while its pieces were read may still parse: its change is the fault.
        std::optional<ReadReport> pieces;
        try {
            const std::uint64_t base = baseFor(result.format, input.baseAddress);
            // A stream is read once: there the pieces read all of it, or hand it back untouched.
            pieces = file.size() != 0 ? ContentFilePieces::read(file, result.format, base, *imageSink, observer)
                                      : ContentFilePieces::readStream(file, result.format, base, *imageSink, observer);
        } catch (const ContentFileError&) {
            file.requireUnchanged();
            throw;
        }
        if (pieces) {
            file.requireUnchanged();
            return *pieces;
        }
    }
    const auto reader = ContentFileReader::create(result.format, in, sink);
    if (!reader)
        throw unknownFormat();
    reader->skipLines(file.linesDropped());
    sink.setBaseAddress(baseFor(result.format, input.baseAddress));
    reader->setProgressObserver(observer, file.size());
    // A file cut or rewritten while it was read may still parse: its change is the fault.
    try {
        reader->read();
    } catch (const ContentFileError&) {
        file.requireUnchanged();
        throw;
    }
    file.requireUnchanged();
    result.lines = reader->lineCount();
    result.ignoredFromLine = reader->ignoredFromLine();
    result.likelyFormat = reader->likelyFormat();
    result.startAddress = reader->startAddress();
    const auto kinds = reader->recordKindNames();
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        if (reader->recordCount(kind) != 0)
            result.records.emplace_back(std::string(kinds[kind]), reader->recordCount(kind));
    result.header = reader->headerFields();
    return result;
}

int ContentFileIO::report(const ContentFileError& error, const std::string& fileName)
{
    Converter::FileStatusInfo& status = lastStatus();
    status.status = error.status;
    status.line = error.line;
    status.spanKnown = false;
    std::string where = fileName;
    if (error.line != 0)
        where += (where.empty() ? "line " : ", line ") + std::to_string(error.line);
    status.text = where.empty() ? error.message : where + ": " + error.message;
    return error.status;
}

int ContentFileIO::reportSuccess(const ReadReport& read)
{
    reportSuccess();
    lastStatus().ignoredFromLine = read.ignoredFromLine;
    lastStatus().likelyFormat = read.likelyFormat == read.format ? Converter::UNKNOWN_FORMAT : read.likelyFormat;
    lastStatus().startAddress = read.startAddress;
    return Converter::FILE_SUCCESS;
}

int ContentFileIO::reportSuccess()
{
    lastStatus() = Converter::FileStatusInfo{};
    return Converter::FILE_SUCCESS;
}

int checkContentFileAddressable(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                                CascadeConverter::FileFormat format, std::uint32_t baseAddress, const std::string& name)
{
    return ContentFileIO::checkAddressable(converter, port, format, baseAddress, name);
}

int checkContentFileWritable(const std::string& fileName)
{
    return ContentFileIO::checkWritable(fileName);
}

bool holdSameContent(const CascadeConverter& a, const CascadeConverter& b)
{
    return ContentFileIO::sameContent(a, b);
}

int writeContentFile(const CascadeConverter& converter, const CascadeConverter::OutputFileDescriptionStruct& output,
                     CascadeConverter::MemoryPort port, const std::optional<CascadeConverter::StartAddress>& startAddress)
{
    return ContentFileIO::writeAll(converter, output, port, nullptr, startAddress);
}

int writeContentToDescriptor(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                             CascadeConverter::FileFormat format, const std::string& header, std::uint32_t baseAddress,
                             int fd, const std::string& name,
                             const std::optional<CascadeConverter::StartAddress>& startAddress)
{
    return ContentFileIO::writeTo(converter, port, format, header, baseAddress, fd, name, startAddress);
}

} // namespace OrvaneCascade
