#include "ContentFileSummary.h"

#include "BitImage.h"
#include "ContentFileIO.h"
#include "ContentImageSink.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace OrvaneCascade {

namespace {

// The first index at or after from, below count, where isSet(index) == wanted; count if none.
// stride items at once are skipped where uniform(index) says all of them read as !wanted.
template <typename IsSet, typename Uniform>
std::uint64_t findNext(std::uint64_t from, std::uint64_t count, bool wanted, IsSet isSet, Uniform uniform,
                       std::uint64_t stride)
{
    while (from < count) {
        if (from % stride == 0 && from + stride <= count && uniform(from, !wanted)) {
            from += stride;
            continue;
        }
        if (isSet(from) == wanted)
            return from;
        ++from;
    }
    return count;
}

// Runs of set items in [0, count), in order; keeps the first kMaxRanges and returns how
// many items are set.
template <typename IsSet, typename Uniform>
std::uint64_t collectRanges(std::uint64_t count, IsSet isSet, Uniform uniform, std::uint64_t stride,
                            std::vector<ContentFileSummary::Range>& ranges, std::uint64_t& rangeCount)
{
    ranges.clear();
    rangeCount = 0;
    std::uint64_t setItems = 0;
    for (std::uint64_t first = findNext(0, count, true, isSet, uniform, stride); first < count;) {
        const std::uint64_t end = findNext(first, count, false, isSet, uniform, stride);
        if (ranges.size() < ContentFileSummary::kMaxRanges)
            ranges.push_back({first, end - 1});
        ++rangeCount;
        setItems += end - first;
        first = findNext(end, count, true, isSet, uniform, stride);
    }
    return setItems;
}

// The formats whose files are easily written by mistake as another's, and that other.
struct Alternative {
    CascadeConverter::FileFormat refused;
    CascadeConverter::FileFormat likely;
};

constexpr std::array<Alternative, 2> kAlternatives{{
    {CascadeConverter::INTEL_HEX, CascadeConverter::INTEL_HEX_WORDS},
    {CascadeConverter::VERILOG_MEM, CascadeConverter::VERILOG_MEM_BINARY},
}};

} // namespace

CascadeConverter::FileFormat likelyFormatOfRefused(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                                                  const CascadeConverter::InputFileDescriptionStruct& input)
{
    CascadeConverter::FileFormat refused = input.fileFormat;
    if (refused == CascadeConverter::UNKNOWN_FORMAT) {
        std::ifstream in(input.fileName, std::ios::binary);
        refused = CascadeConverter::detectFileFormat(in);
    }
    const auto alternative = std::find_if(kAlternatives.begin(), kAlternatives.end(),
                                          [refused](const Alternative& entry) { return entry.refused == refused; });
    if (alternative == kAlternatives.end())
        return CascadeConverter::UNKNOWN_FORMAT;
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    CopyOnWriteBytes image((std::uint64_t{memory.getDataDepth()} * memory.getDataWidth() + 7) / 8);
    ContentImageSink sink(image, memory.getDataDepth(), memory.getDataWidth());
    try {
        const ContentFileIO::ReadReport read =
            ContentFileIO::readFile({input.fileName, alternative->likely, input.baseAddress}, sink, nullptr);
        return read.likelyFormat == alternative->likely ? alternative->likely : CascadeConverter::UNKNOWN_FORMAT;
    } catch (const ContentFileError&) {
        return CascadeConverter::UNKNOWN_FORMAT;
    }
}

std::optional<std::uint32_t> offeredImportBase(std::uint64_t lowest, std::uint64_t highest, std::uint64_t memoryBytes)
{
    if (memoryBytes == 0 || lowest > highest)
        return std::nullopt;
    const std::uint64_t base = lowest - lowest % memoryBytes;
    if (base == 0 || base > 0xFFFFFFFF || highest - base >= memoryBytes)
        return std::nullopt;
    return static_cast<std::uint32_t>(base);
}

std::optional<std::uint32_t> offeredImportBase(const CascadeConverter::FileStatusInfo& refusal,
                                               const OrvaneMemory::MemoryInterface& memory)
{
    if (refusal.status != CascadeConverter::FILE_BEYOND_MEMORY || !refusal.spanKnown)
        return std::nullopt;
    const std::uint64_t memoryBytes = std::uint64_t{memory.getDataDepth()} * ((memory.getDataWidth() + 7) / 8);
    return offeredImportBase(refusal.spanLowest, refusal.spanHighest, memoryBytes);
}

int summarizeContentFile(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                         const CascadeConverter::InputFileDescriptionStruct& input, ContentFileSummary& summary)
{
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    const std::uint32_t depth = memory.getDataDepth();
    const std::uint32_t width = memory.getDataWidth();
    CopyOnWriteBytes image((std::uint64_t{depth} * width + 7) / 8);
    ContentImageSink sink(image, depth, width);
    ContentFileIO::ReadReport read;
    try {
        read = ContentFileIO::readFile(input, sink, nullptr);
    } catch (const ContentFileError& error) {
        return ContentFileIO::report(error, input.fileName);
    }
    summary = ContentFileSummary{};
    summary.format = read.format;
    summary.lines = read.lines;
    summary.records = std::move(read.records);
    summary.header = std::move(read.header);
    summary.dataBytes = sink.coveredBytes();
    const CopyOnWriteBytes& covered = sink.covered();
    const std::uint64_t wordBytes = sink.wordBytes();
    // Eight byte addresses share a byte of the bitmap; a byte of 0x00 or 0xFF is skipped whole.
    const auto byteGiven = [&](std::uint64_t byte) { return BitImage::testBit(covered, byte); };
    const auto bitmapByteIs = [&](std::uint64_t byte, bool value) {
        const std::uint64_t index = byte / 8;
        return covered.page(index / covered.pageBytes())[index % covered.pageBytes()] == (value ? 0xFF : 0x00);
    };
    collectRanges(std::uint64_t{depth} * wordBytes, byteGiven, bitmapByteIs, 8, summary.byteRanges,
                  summary.byteRangeCount);
    const auto wordTouched = [&](std::uint64_t word) { return BitImage::anyBitSet(covered, word * wordBytes, wordBytes); };
    const auto never = [](std::uint64_t, bool) { return false; };
    summary.words = collectRanges(depth, wordTouched, never, 1, summary.wordRanges, summary.wordRangeCount);
    return ContentFileIO::reportSuccess(read);
}

} // namespace OrvaneCascade
