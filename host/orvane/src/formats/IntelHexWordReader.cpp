#include "IntelHexWordReader.h"

#include <algorithm>
#include <array>

namespace OrvaneCascade {

CascadeConverter::FileFormat IntelHexWordReader::likelyFormat() const noexcept
{
    return m_lastWord && m_oneWordRecords ? CascadeConverter::INTEL_HEX_WORDS : CascadeConverter::UNKNOWN_FORMAT;
}

void IntelHexWordReader::putData(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count)
{
    const std::uint32_t width = std::min(sinkWordWidth(), CascadeConverter::kMaxWidth);
    const std::size_t wordBytes = (width + 7) / 8;
    if (count % wordBytes != 0)
        fail("the data record holds " + std::to_string(count) + " bytes, no whole number of words of "
             + std::to_string(width) + " bits (" + std::to_string(wordBytes) + " bytes each)");
    const std::uint8_t topMask = width % 8 == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(0xFF << (width % 8));
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word{};
    for (std::size_t first = 0; first < count; first += wordBytes) {
        const std::uint64_t index = offset + first / wordBytes;
        const std::uint64_t address = base() + (segmented() ? index % kSegment : index);
        m_oneWordRecords = m_oneWordRecords && count == wordBytes && (!m_lastWord || address == *m_lastWord + 1);
        m_lastWord = address;
        std::reverse_copy(bytes + first, bytes + first + wordBytes, word.begin());
        if ((word[wordBytes - 1] & topMask) != 0)
            fail(CascadeConverter::FILE_WORD_TOO_WIDE, "the word at word address " + hexText(address, 1)
                                                           + " does not fit the port's " + std::to_string(width)
                                                           + " bits");
        emit(address * wordBytes, word.data(), wordBytes);
    }
}

} // namespace OrvaneCascade
