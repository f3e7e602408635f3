#pragma once
// The shared part of the content-file writers: the text is built in a large buffer and
// written to a temporary file beside the target, which is renamed over the target only
// when all of it was written; a failed write leaves the target as it was.

#include "ContentWordSource.h"
#include "OrvaneCascade.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace OrvaneCascade {

// The two digits of every byte value, so that a byte costs one copy.
inline constexpr std::array<char, 512> kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t value = 0; value < 256; ++value) {
        pairs[2 * value] = digits[value >> 4];
        pairs[2 * value + 1] = digits[value & 0xF];
    }
    return pairs;
}();

class ContentFileWriter {
public:
    ContentFileWriter(const ContentWordSource& words, FileProgressObserver* observer);
    virtual ~ContentFileWriter();
    ContentFileWriter(const ContentFileWriter&) = delete;
    ContentFileWriter& operator=(const ContentFileWriter&) = delete;

    static std::unique_ptr<ContentFileWriter> create(CascadeConverter::FileFormat format,
                                                     const ContentWordSource& words, FileProgressObserver* observer,
                                                     std::string header);

    // Throws ContentFileError with FILE_CANNOT_WRITE.
    void writeFile(const std::string& path);

protected:
    // The longest line a writer asks room for at once.
    static constexpr std::size_t kMaxLine = 1024;

    virtual void writeBody() = 0;

    // Room for up to kMaxLine characters; pass the end of what was put there to advance.
    char* reserve();
    void advance(const char* end) noexcept { m_used = static_cast<std::size_t>(end - m_out.data()); }
    void putText(std::string_view text);
    static char* putHexByte(char* out, std::uint8_t value) noexcept
    {
        std::memcpy(out, kHexPairs.data() + 2 * value, 2);
        return out + 2;
    }
    // digits upper-case hexadecimal digits of value, most significant first.
    static char* putHex(char* out, std::uint64_t value, unsigned digits) noexcept;

    // Calls fn(first byte address, bytes, count) over the port's words as one byte stream,
    // in blocks whose byte counts are multiples of alignment (the last may be shorter).
    template <typename Fn>
    void forEachByteBlock(std::size_t alignment, Fn fn);

    std::uint64_t totalBytes() const noexcept { return std::uint64_t{m_words.depth()} * wordBytes(); }
    std::size_t wordBytes() const noexcept { return (m_words.width() + 7) / 8; }

    const ContentWordSource& m_words;

private:
    void flush();

    FileProgressObserver* m_observer;
    std::vector<char> m_out;
    std::size_t m_used = 0;
    std::vector<std::uint8_t> m_block;
    int m_fd = -1;
    std::string m_tempPath;
};

template <typename Fn>
void ContentFileWriter::forEachByteBlock(std::size_t alignment, Fn fn)
{
    // A multiple of alignment words is a multiple of alignment bytes.
    const std::uint32_t blockWords = static_cast<std::uint32_t>(alignment * 64);
    const std::size_t bytes = wordBytes();
    m_block.resize(blockWords * bytes);
    const std::uint32_t depth = m_words.depth();
    for (std::uint32_t first = 0; first < depth; first += blockWords) {
        const std::uint32_t count = std::min(blockWords, depth - first);
        for (std::uint32_t i = 0; i < count; ++i)
            m_words.readWord(first + i, m_block.data() + std::size_t{i} * bytes);
        fn(std::uint64_t{first} * bytes, m_block.data(), std::size_t{count} * bytes);
        if (m_observer)
            m_observer->onProgress(first + count, depth);
    }
}

} // namespace OrvaneCascade
