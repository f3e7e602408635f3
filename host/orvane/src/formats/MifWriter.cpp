#include "MifWriter.h"

#include <bit>
#include <string>

namespace OrvaneCascade {

void MifWriter::writeBody()
{
    const std::uint32_t depth = m_words.depth();
    const std::size_t bytesPerWord = wordBytes();
    m_addressDigits = std::max<std::size_t>(1, (std::bit_width(depth - 1) + 3) / 4);
    m_wordDigits = (m_words.width() + 3) / 4;
    putText("WIDTH=" + std::to_string(m_words.width()) + ";\nDEPTH=" + std::to_string(depth)
            + ";\n\nADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\n\nCONTENT BEGIN\n");
    std::uint64_t runFirst = 0;
    std::uint64_t runCount = 0;
    std::uint64_t address = 0;
    forEachByteBlock(1, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* word = bytes; word < bytes + count; word += bytesPerWord, ++address) {
            if (runCount != 0 && std::memcmp(word, m_runWord.data(), bytesPerWord) == 0) {
                ++runCount;
                continue;
            }
            if (runCount != 0)
                putEntry(runFirst, runCount);
            std::memcpy(m_runWord.data(), word, bytesPerWord);
            runFirst = address;
            runCount = 1;
        }
    });
    putEntry(runFirst, runCount);
    putText("END;\n");
}

void MifWriter::putEntry(std::uint64_t first, std::uint64_t count)
{
    char* out = reserve();
    *out++ = '\t';
    if (count == 1) {
        out = putHex(out, first, static_cast<unsigned>(m_addressDigits));
    } else {
        *out++ = '[';
        out = putHex(out, first, static_cast<unsigned>(m_addressDigits));
        *out++ = '.';
        *out++ = '.';
        out = putHex(out, first + count - 1, static_cast<unsigned>(m_addressDigits));
        *out++ = ']';
    }
    out = std::copy_n(" : ", 3, out);
    out = putWordHex(out, m_runWord.data(), m_wordDigits);
    *out++ = ';';
    *out++ = '\n';
    advance(out);
}

} // namespace OrvaneCascade
