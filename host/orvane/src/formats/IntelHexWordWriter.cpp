#include "IntelHexWordWriter.h"

#include "IntelHexRecordType.h"

#include <algorithm>
#include <array>

namespace OrvaneCascade {

void IntelHexWordWriter::writeBody()
{
    writeTail(writeSlice(0, m_words.depth()));
}

std::unique_ptr<ContentFileWriter> IntelHexWordWriter::sliceWriter() const
{
    return std::make_unique<IntelHexWordWriter>(m_words, nullptr);
}

std::uint64_t IntelHexWordWriter::writeSlice(std::uint32_t firstWord, std::uint32_t endWord)
{
    const std::size_t bytesPerWord = wordBytes();
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word{};
    // The upper address in force where the slice starts: the word's before it; at the start, 0.
    std::uint64_t upper = firstWord == 0 ? 0 : (firstWord - 1) >> 16;
    std::uint64_t address = firstWord;
    forEachByteBlock(1, firstWord, endWord, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* next = bytes; next < bytes + count; next += bytesPerWord, ++address) {
            if (address >> 16 != upper) {
                upper = address >> 16;
                const std::array<std::uint8_t, 2> high{static_cast<std::uint8_t>(upper >> 8),
                                                       static_cast<std::uint8_t>(upper)};
                putRecord(IntelHexRecord::EXTENDED_LINEAR_ADDRESS, 0, high.data(), high.size());
            }
            std::reverse_copy(next, next + bytesPerWord, word.begin());
            putRecord(IntelHexRecord::DATA, static_cast<std::uint32_t>(address & 0xFFFF), word.data(), bytesPerWord);
        }
    });
    return 0;
}

void IntelHexWordWriter::writeTail(std::uint64_t)
{
    putRecord(IntelHexRecord::END, 0, nullptr, 0);
}

void IntelHexWordWriter::putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count)
{
    ContentFileWriter::putRecord(":", RecordFrame::intelHex(), std::uint64_t{offset} << 8 | type, data, count);
}

} // namespace OrvaneCascade
