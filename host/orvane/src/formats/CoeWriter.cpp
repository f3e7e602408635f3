#include "CoeWriter.h"

namespace OrvaneCascade {

void CoeWriter::writeBody()
{
    const std::size_t bytesPerWord = wordBytes();
    const std::size_t digits = (m_words.width() + 3) / 4;
    const std::uint64_t last = m_words.depth() - 1;
    std::uint64_t address = 0;
    putText("memory_initialization_radix=16;\nmemory_initialization_vector=\n");
    forEachByteBlock(1, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* word = bytes; word < bytes + count; word += bytesPerWord, ++address) {
            char* out = putWordHex(reserve(), word, digits);
            *out++ = address == last ? ';' : ',';
            *out++ = '\n';
            advance(out);
        }
    });
}

} // namespace OrvaneCascade
