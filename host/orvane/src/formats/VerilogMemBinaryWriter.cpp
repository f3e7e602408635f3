#include "VerilogMemBinaryWriter.h"

#include <array>

namespace OrvaneCascade {

namespace {

// Each byte's eight binary digits, the most significant first: a byte costs one copy.
constexpr std::array<std::array<char, 8>, 256> kByteDigits = [] {
    std::array<std::array<char, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            table[byte][bit] = (byte >> (7 - bit) & 1) != 0 ? '1' : '0';
    return table;
}();

} // namespace

void VerilogMemBinaryWriter::writeBody()
{
    writeSlice(0, m_words.depth());
}

std::unique_ptr<ContentFileWriter> VerilogMemBinaryWriter::sliceWriter() const
{
    return std::make_unique<VerilogMemBinaryWriter>(m_words, nullptr);
}

std::uint64_t VerilogMemBinaryWriter::writeSlice(std::uint32_t firstWord, std::uint32_t endWord)
{
    const std::size_t bytesPerWord = wordBytes();
    const unsigned topBits = m_words.width() % 8;
    forEachByteBlock(1, firstWord, endWord, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        for (const std::uint8_t* word = bytes; word < bytes + count; word += bytesPerWord) {
            char* out = reserve();
            std::size_t byte = bytesPerWord;
            // A width that is no multiple of 8 leaves the top byte its low bits only.
            if (topBits != 0) {
                --byte;
                out = std::copy(kByteDigits[word[byte]].end() - topBits, kByteDigits[word[byte]].end(), out);
            }
            while (byte != 0) {
                const auto& digits = kByteDigits[word[--byte]];
                out = std::copy(digits.begin(), digits.end(), out);
            }
            *out++ = '\n';
            advance(out);
        }
    });
    return 0;
}

} // namespace OrvaneCascade
