#include "IntelHexWordWriter.h"

#include <algorithm>
#include <array>

namespace OrvaneCascade {

void IntelHexWordWriter::writeBody()
{
    const std::size_t bytesPerWord = wordBytes();
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word{};
    std::uint64_t upper = 0;
    std::uint64_t address = 0;
    forEachByteBlock(1, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* next = bytes; next < bytes + count; next += bytesPerWord, ++address) {
            putUpperAddress(address, upper);
            std::reverse_copy(next, next + bytesPerWord, word.begin());
            putRecord(kData, static_cast<std::uint32_t>(address & 0xFFFF), word.data(), bytesPerWord);
        }
    });
    putRecord(kEnd, 0, nullptr, 0);
}

} // namespace OrvaneCascade
