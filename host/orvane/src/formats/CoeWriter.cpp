#include "CoeWriter.h"

namespace OrvaneCascade {

void CoeWriter::writeBody()
{
    writeHead();
    writeSlice(0, m_words.depth());
}

std::unique_ptr<ContentFileWriter> CoeWriter::sliceWriter() const
{
    return std::make_unique<CoeWriter>(m_words, nullptr);
}

void CoeWriter::writeHead()
{
    putText("memory_initialization_radix=16;\nmemory_initialization_vector=\n");
}

std::uint64_t CoeWriter::writeSlice(std::uint32_t first, std::uint32_t end)
{
    const std::size_t bytesPerWord = wordBytes();
    const std::size_t digits = (m_words.width() + 3) / 4;
    const std::uint64_t last = m_words.depth() - 1;
    std::uint64_t address = first;
    forEachByteBlock(1, first, end, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* word = bytes; word < bytes + count; word += bytesPerWord, ++address) {
            char* out = putWordHex(reserve(), word, digits);
            *out++ = address == last ? ';' : ',';
            *out++ = '\n';
            advance(out);
        }
    });
    return 0;
}

} // namespace OrvaneCascade
