#include "VerilogMemWriter.h"

namespace OrvaneCascade {

void VerilogMemWriter::writeBody()
{
    const std::size_t bytesPerWord = wordBytes();
    const std::size_t digits = (m_words.width() + 3) / 4;
    forEachByteBlock(1, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* word = bytes; word < bytes + count; word += bytesPerWord) {
            char* out = reserve();
            std::size_t byte = (digits + 1) / 2;
            // An odd digit count leaves the top byte one digit, its low one.
            if (digits % 2 != 0)
                out = putHex(out, word[--byte], 1);
            out = HexCodec::encodeReversed(out, word, byte);
            *out++ = '\n';
            advance(out);
        }
    });
}

} // namespace OrvaneCascade
