// libFuzzer target: every fast path of the content files against its portable path, and the
// files read and written on several threads against one thread's, byte for byte. The input is
// read by each reader on both paths (same image, same written bytes, or the same fault at the
// same line with the same text), read from a file by the record readers and the .mem readers on one thread and in
// pieces on three (same memory, same report), taken as a memory's content and written in each
// format on both paths and on three threads (same text), and given to the digit codec itself.

#include "ContentFileOutput.h"
#include "ContentFileReader.h"
#include "ContentFileThreads.h"
#include "ContentImageSink.h"
#include "HexCodec.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace OrvaneCascade {
namespace {

using HexCodec::Path;

constexpr std::array<Path, 2> kPaths{Path::FAST, Path::PORTABLE};

struct ReadOutcome {
    int status = 0;
    std::uint64_t line = 0;
    std::string message;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> covered;
    bool operator==(const ReadOutcome&) const = default;
};

ReadOutcome readOn(Path path, CascadeConverter::FileFormat format, const std::string& text, std::uint32_t depth,
                   std::uint32_t width)
{
    HexCodec::usePath(path);
    std::istringstream in(text);
    CopyOnWriteBytes image((std::uint64_t{depth} * width + 7) / 8);
    ContentImageSink sink(image, depth, width);
    ReadOutcome outcome;
    try {
        ContentFileReader::create(format, in, sink)->read();
    } catch (const ContentFileError& error) {
        outcome = {error.status, error.line, error.message, {}, {}};
    }
    for (std::size_t page = 0; page < image.pageCount(); ++page)
        outcome.image.insert(outcome.image.end(), image.page(page).begin(), image.page(page).end());
    for (std::size_t page = 0; page < sink.covered().pageCount(); ++page)
        outcome.covered.insert(outcome.covered.end(), sink.covered().page(page).begin(), sink.covered().page(page).end());
    return outcome;
}

void checkReaders(const std::string& text)
{
    struct Shape {
        std::uint32_t depth;
        std::uint32_t width;
    };
    static constexpr Shape kShapes[] = {{4096, 8}, {1024, 12}, {64, 576}};
    for (const auto format : {CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S, CascadeConverter::VERILOG_MEM})
        for (const Shape& shape : kShapes) {
            const ReadOutcome portable = readOn(Path::PORTABLE, format, text, shape.depth, shape.width);
            for (const Path path : {Path::FAST, Path::SSE2})
                if (readOn(path, format, text, shape.depth, shape.width) != portable)
                    std::abort();
        }
}

const std::string& scratchDirectory()
{
    static const std::string directory = [] {
        // In memory where there is such a folder: every run writes two files.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zoziri-fast-path-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/";
    }();
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(scratchDirectory()); }) == 0;
    (void)removedAtExit;
    return directory;
}

// threads: 1 reads on the calling thread; more cut the file as finely as its lines allow.
std::pair<CascadeConverter, CascadeConverter::FileStatusInfo> readFileOn(unsigned threads, const std::string& path,
                                                                         CascadeConverter::FileFormat format,
                                                                         std::uint32_t depth, std::uint32_t width)
{
    ContentFileThreads::use(threads);
    ContentFileThreads::usePieceBytes(1);
    CascadeConverter converter({depth, width, depth, width, 0, 0});
    converter.readAll({path, format, 0}, CascadeConverter::WRITE_PORT);
    ContentFileThreads::use(0);
    ContentFileThreads::usePieceBytes(ContentFileThreads::kPieceBytes);
    return {converter, CascadeConverter::getLastFileStatus()};
}

void checkPieces(const std::string& text)
{
    if (text.empty())
        return;
    const std::string path = scratchDirectory() + "in";
    std::ofstream(path, std::ios::binary) << text;
    for (const auto format : {CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S, CascadeConverter::VERILOG_MEM,
                              CascadeConverter::VERILOG_MEM_BINARY})
        for (const auto& [depth, width] : {std::pair<std::uint32_t, std::uint32_t>{4096, 8}, {1024, 12}}) {
            const auto [one, oneStatus] = readFileOn(1, path, format, depth, width);
            const auto [three, threeStatus] = readFileOn(3, path, format, depth, width);
            if (oneStatus.status != threeStatus.status || oneStatus.line != threeStatus.line
                || oneStatus.text != threeStatus.text || oneStatus.ignoredFromLine != threeStatus.ignoredFromLine
                || oneStatus.startAddress != threeStatus.startAddress || oneStatus.spanKnown != threeStatus.spanKnown
                || oneStatus.spanLowest != threeStatus.spanLowest || oneStatus.spanHighest != threeStatus.spanHighest
                || !holdSameContent(one, three))
                std::abort();
        }
}

// threads: 1 writes on the calling thread; more cut the output as finely as its blocks allow.
std::string writeOn(Path path, const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                    CascadeConverter::FileFormat format, std::uint32_t base = 0, unsigned threads = 1)
{
    HexCodec::usePath(path);
    ContentFileThreads::use(threads);
    ContentFileThreads::useSlicing({1, 2});
    const std::string extension = CascadeConverter::getFileExtensionString(format);
    const int status = converter.writeAll({scratchDirectory(), "out", extension, format, base}, port);
    ContentFileThreads::use(0);
    ContentFileThreads::useSlicing(ContentFileThreads::kSlicing);
    if (status != CascadeConverter::FILE_SUCCESS)
        std::abort();
    std::ifstream in(scratchDirectory() + "out." + extension, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first byte picks the ports' shape and which words stay unwritten, the second the port,
// the format and the image's size, so that each run writes one file on each path; the rest is
// the content.
void checkWriters(const std::uint8_t* data, std::size_t size)
{
    struct Ports {
        std::uint32_t narrow;
        std::uint32_t ratio;
    };
    static constexpr Ports kPorts[] = {{8, 1}, {8, 4}, {12, 2}, {24, 2}, {64, 8}, {288, 2}, {576, 1}, {1, 8}};
    static constexpr CascadeConverter::FileFormat kFormats[] = {CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S,
                                                                CascadeConverter::VERILOG_MEM};
    if (size < 2)
        return;
    const Ports ports = kPorts[data[0] % std::size(kPorts)];
    const unsigned skipEvery = data[0] >> 4; // 0: every word written
    const auto port = static_cast<CascadeConverter::MemoryPort>(data[1] & 1);
    const CascadeConverter::FileFormat format = kFormats[(data[1] >> 1) % std::size(kFormats)];
    // Mostly small images, fast to write; the largest holds more than one page of the image, so
    // that whole-byte runs meet a page's end. The content repeats.
    static constexpr std::uint64_t kImageBytes[] = {512, 1024, 2048, 4096, 8192, 512, 2048, 72 * 1024};
    const std::size_t wordBytes = (ports.narrow + 7) / 8;
    const std::uint64_t imageBits = 8 * kImageBytes[data[1] / 8 % std::size(kImageBytes)];
    const auto words = static_cast<std::uint32_t>(std::min<std::uint64_t>(imageBits / ports.narrow, 65536) / ports.ratio
                                                  * ports.ratio);
    CascadeConverter converter({words / ports.ratio, ports.narrow * ports.ratio, words, ports.narrow, 0, 0});
    const std::size_t content = size - 2;
    for (std::uint32_t a = 0; a < words; ++a) {
        if (skipEvery != 0 && a % skipEvery == 0)
            continue;
        std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word;
        for (std::size_t i = 0; i < wordBytes; ++i)
            word[i] = content != 0 ? data[2 + (std::size_t{a} * wordBytes + i) % content] : 0;
        converter.getMemory(CascadeConverter::WRITE_PORT)[a] = OrvaneUtils::UnlimitedVoid(word.data(), wordBytes, ports.narrow);
    }
    const std::string text = writeOn(Path::FAST, converter, port, format);
    if (text != writeOn(Path::PORTABLE, converter, port, format))
        std::abort();
    // The same text written in slices on three threads, from bases that put a slice's start on a
    // 64 KiB boundary, or just before one, or off every record's alignment.
    static constexpr std::uint32_t kBases[] = {0, 0x8000, 0xFFF5, 0x1FFF0};
    const std::uint32_t base = kBases[data[1] >> 6];
    if (writeOn(Path::FAST, converter, port, format, base, 3) != (base == 0 ? text : writeOn(Path::FAST, converter, port, format, base)))
        std::abort();
}

void checkCodec(const std::uint8_t* data, std::size_t size)
{
    const char* const text = reinterpret_cast<const char*>(data);
    std::array<std::vector<std::uint8_t>, 2> decoded;
    std::array<unsigned, 2> results{};
    // The padded decoding on both wide paths, its padding no digits, against the portable decoding.
    const std::string padded = std::string(text, size) + std::string(HexCodec::kPaddingChars, 'x');
    std::array<std::vector<std::uint8_t>, 2> paddedOut;
    std::array<unsigned, 2> paddedResults{};
    for (const Path path : {Path::FAST, Path::SSE2}) {
        const std::size_t i = path == Path::FAST ? 0 : 1;
        HexCodec::usePath(path);
        paddedOut[i].resize(size / 2 + HexCodec::kPaddingBytes);
        paddedResults[i] = HexCodec::decodePadded(padded.data(), paddedOut[i].data(), size / 2);
        paddedOut[i].resize(size / 2);
    }
    std::array<std::string, 2> encoded;
    std::array<std::string, 2> reversed;
    for (std::size_t i = 0; i < kPaths.size(); ++i) {
        HexCodec::usePath(kPaths[i]);
        decoded[i].resize(size / 2);
        results[i] = HexCodec::decode(text, decoded[i].data(), size / 2);
        encoded[i].resize(2 * size);
        reversed[i].resize(2 * size);
        HexCodec::encode(encoded[i].data(), data, size);
        HexCodec::encodeReversed(reversed[i].data(), data, size);
    }
    // Where a character is no digit, the sum and the bytes mean nothing; the verdict must agree.
    const bool bad = (results[0] & HexCodec::kBadDigits) != 0;
    if (bad != ((results[1] & HexCodec::kBadDigits) != 0) || (!bad && (results[0] != results[1] || decoded[0] != decoded[1]))
        || encoded[0] != encoded[1] || reversed[0] != reversed[1])
        std::abort();
    for (std::size_t i = 0; i < paddedOut.size(); ++i)
        if (bad != ((paddedResults[i] & HexCodec::kBadDigits) != 0)
            || (!bad && (paddedResults[i] != results[1] || paddedOut[i] != decoded[1])))
            std::abort();
}

} // namespace
} // namespace OrvaneCascade

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace OrvaneCascade;
    checkCodec(data, size);
    checkReaders(std::string(reinterpret_cast<const char*>(data), size));
    checkPieces(std::string(reinterpret_cast<const char*>(data), size));
    checkWriters(data, size);
    HexCodec::usePath(HexCodec::Path::FAST);
    return 0;
}
