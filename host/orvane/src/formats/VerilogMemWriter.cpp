#include "VerilogMemWriter.h"

namespace OrvaneCascade {

void VerilogMemWriter::writeBody()
{
    writeSlice(0, m_words.depth());
}

std::unique_ptr<ContentFileWriter> VerilogMemWriter::sliceWriter() const
{
    return std::make_unique<VerilogMemWriter>(m_words, nullptr);
}

std::uint64_t VerilogMemWriter::writeSlice(std::uint32_t firstWord, std::uint32_t endWord)
{
    const std::size_t bytesPerWord = wordBytes();
    const std::size_t digits = (m_words.width() + 3) / 4;
    forEachByteBlock(1, firstWord, endWord, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* word = bytes; word < bytes + count; word += bytesPerWord) {
            char* out = putWordHex(reserve(), word, digits);
            *out++ = '\n';
            advance(out);
        }
    });
    return 0;
}

} // namespace OrvaneCascade
