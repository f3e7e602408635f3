#include "ContentFileSummary.h"

#include "BitImage.h"
#include "ContentFileIO.h"
#include "ContentImageSink.h"

namespace OrvaneCascade {

namespace {

// Runs of set bits in [0, count), in order; keeps the first kMaxRanges.
template <typename IsSet>
void collectRanges(std::uint64_t count, IsSet isSet, std::vector<ContentFileSummary::Range>& ranges,
                   std::uint64_t& rangeCount)
{
    ranges.clear();
    rangeCount = 0;
    for (std::uint64_t i = 0; i < count;) {
        if (!isSet(i)) {
            ++i;
            continue;
        }
        const std::uint64_t first = i;
        while (i < count && isSet(i))
            ++i;
        if (ranges.size() < ContentFileSummary::kMaxRanges)
            ranges.push_back({first, i - 1});
        ++rangeCount;
    }
}

} // namespace

int summarizeContentFile(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                         const std::string& fileName, ContentFileSummary& summary)
{
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    const std::uint32_t depth = memory.getDataDepth();
    const std::uint32_t width = memory.getDataWidth();
    std::vector<std::uint8_t> image((std::uint64_t{depth} * width + 7) / 8, 0);
    ContentImageSink sink(image, depth, width);
    ContentFileIO::ReadReport read;
    try {
        read = ContentFileIO::readFile(fileName, CascadeConverter::UNKNOWN_FORMAT, sink, nullptr);
    } catch (const ContentFileError& error) {
        return ContentFileIO::report(error, fileName);
    }
    summary = ContentFileSummary{};
    summary.format = read.format;
    summary.lines = read.lines;
    summary.records = std::move(read.records);
    summary.dataBytes = sink.coveredBytes();
    const std::span<const std::uint8_t> covered = sink.covered();
    const std::uint64_t wordBytes = sink.wordBytes();
    collectRanges(std::uint64_t{depth} * wordBytes, [&](std::uint64_t byte) { return BitImage::testBit(covered, byte); },
                  summary.byteRanges, summary.byteRangeCount);
    const auto wordTouched = [&](std::uint64_t word) { return BitImage::anyBitSet(covered, word * wordBytes, wordBytes); };
    collectRanges(depth, wordTouched, summary.wordRanges, summary.wordRangeCount);
    for (std::uint64_t word = 0; word < depth; ++word)
        summary.words += wordTouched(word) ? 1 : 0;
    return ContentFileIO::reportSuccess();
}

} // namespace OrvaneCascade
