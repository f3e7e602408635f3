#include "IntelHexWriter.h"

#include "IntelHexRecordType.h"

#include <algorithm>
#include <array>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kRecordBytes = 16;

} // namespace

void IntelHexWriter::writeBody()
{
    writeTail(writeSlice(0, m_words.depth()));
}

std::unique_ptr<ContentFileWriter> IntelHexWriter::sliceWriter() const
{
    return std::make_unique<IntelHexWriter>(m_words, nullptr);
}

std::size_t IntelHexWriter::blockAlignment() const noexcept
{
    return kRecordBytes;
}

std::uint64_t IntelHexWriter::writeSlice(std::uint32_t firstWord, std::uint32_t endWord)
{
    // The upper address in force where the slice starts: the last record's before it, which
    // no 64 KiB boundary cuts; at the start of the file, 0.
    std::uint64_t upper = firstWord == 0 ? 0 : (byteAddress(firstWord) - 1) >> 16;
    const bool wide = HexCodec::simd();
    forEachByteBlock(kRecordBytes, firstWord, endWord, [&](std::uint64_t first, const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t done = 0; done < count;) {
            const std::uint64_t address = first + done;
            if (address >> 16 != upper) {
                upper = address >> 16;
                const std::array<std::uint8_t, 2> high{static_cast<std::uint8_t>(upper >> 8),
                                                       static_cast<std::uint8_t>(upper)};
                putRecord(IntelHexRecord::EXTENDED_LINEAR_ADDRESS, 0, high.data(), high.size());
            }
            // A record ends at a 64 KiB boundary, which a base address need not be aligned to:
            // readers that wrap the offset inside its segment then read it as we meant it.
            const auto offset = static_cast<std::uint32_t>(address & 0xFFFF);
            const std::size_t run = std::min(count - done, std::size_t{0x10000 - offset});
            if (const std::size_t full = wide ? run / kRecordBytes : 0) {
                putFullRecords<kRecordBytes>(":", RecordFrame::intelHex(),
                                             std::uint64_t{offset} << 8 | IntelHexRecord::DATA, kRecordBytes << 8,
                                             bytes + done, full);
                done += full * kRecordBytes;
                continue;
            }
            const std::size_t part = std::min(kRecordBytes, run);
            putRecord(IntelHexRecord::DATA, offset, bytes + done, part);
            done += part;
        }
    });
    return 0;
}

void IntelHexWriter::writeTail(std::uint64_t)
{
    if (const auto& start = startAddress()) {
        const std::array<std::uint8_t, 4> value{
            static_cast<std::uint8_t>(start->value >> 24), static_cast<std::uint8_t>(start->value >> 16),
            static_cast<std::uint8_t>(start->value >> 8), static_cast<std::uint8_t>(start->value)};
        putRecord(start->segmented ? IntelHexRecord::START_SEGMENT_ADDRESS : IntelHexRecord::START_LINEAR_ADDRESS, 0,
                  value.data(), value.size());
    }
    putRecord(IntelHexRecord::END, 0, nullptr, 0);
}

void IntelHexWriter::putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count)
{
    ContentFileWriter::putRecord(":", RecordFrame::intelHex(), std::uint64_t{offset} << 8 | type, data, count);
}

} // namespace OrvaneCascade
