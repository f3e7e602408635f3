#pragma once
// The shared part of the content-file writers: the text is built in a large buffer and
// written to a temporary file beside the target, which is flushed to disk and renamed over
// the target only when all of it was written; a failed or interrupted write leaves the
// target as it was. A symbolic link is written through: the file it leads to is replaced.
// A target the process may not write is refused; one whose owner, group, mode, ACL or
// attributes a new file could not take gets the complete temporary file copied over it
// instead, under a lock, with the room reserved first and stop signals held back.

#include "ContentWordSource.h"
#include "HexCodec.h"
#include "NumGeneral.h"
#include "OrvaneCascade.h"
#include "RecordFrame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvaneCascade {

class ContentFileTarget;
class ContentFileWriteBehind;

class ContentFileWriter {
public:
    ContentFileWriter(const ContentWordSource& words, FileProgressObserver* observer);
    virtual ~ContentFileWriter();
    ContentFileWriter(const ContentFileWriter&) = delete;
    ContentFileWriter& operator=(const ContentFileWriter&) = delete;

    static std::unique_ptr<ContentFileWriter> create(CascadeConverter::FileFormat format,
                                                     const ContentWordSource& words, FileProgressObserver* observer,
                                                     std::string header);

    // The byte address of the port's byte 0 in a format with addresses; 0 unless set.
    void setBaseAddress(std::uint64_t base) noexcept { m_base = base; }
    // The program's start address, for a format with a place for it; none unless set.
    void setStartAddress(const std::optional<CascadeConverter::StartAddress>& start) noexcept { m_start = start; }

    // Each throws ContentFileError with FILE_CANNOT_WRITE.
    void writeFile(const std::string& path);
    // In place from where fd stands, for an output that has no name to replace (standard
    // output); a failure part-way leaves what was written.
    void writeTo(int fd);
    // Fails as writeFile would before it writes anything: the folder takes no new file, or
    // path is a folder.
    static void requireWritable(const std::string& path);

protected:
    // The longest line a writer asks room for at once.
    static constexpr std::size_t kMaxLine = 1024;

    virtual void writeBody() = 0;

    // A format whose text is a head, the records of the words, which a cut between blocks (see
    // forEachByteBlock) leaves as they are, and a tail, is encoded on every core where the
    // output is large: slices of the words, each by a writer of its own, and written at its
    // place in the file by the thread that encoded it (in order, where the output is no file
    // of ours).
    // Such a format gives that writer (for the same words and base; no observer) and the
    // alignment its blocks are asked with; writeBody is then writeTail(writeSlice(0, depth)).
    virtual std::unique_ptr<ContentFileWriter> sliceWriter() const { return nullptr; }
    virtual std::size_t blockAlignment() const noexcept { return 1; }
    // The image bytes a slice takes, of the slicing's: a format whose text is many times its
    // image takes fewer, so that the texts in flight stay the size of the others'. Below a
    // block, only a format of alignment 1 is cut there; the others take a whole block.
    virtual std::uint64_t sliceImageBytes(std::uint64_t slicing) const noexcept { return slicing; }
    virtual void writeHead() {}
    // The records of the words [first, end): first is 0 or starts a block; returns how many
    // records the format counts for its tail.
    virtual std::uint64_t writeSlice(std::uint32_t, std::uint32_t) { return 0; }
    virtual void writeTail(std::uint64_t) {}

    // Room for up to kMaxLine characters; pass the end of what was put there to advance.
    // Inline: every record asks.
    char* reserve()
    {
        if (m_out.size() - m_used < kMaxLine)
            flush();
        return m_out.data() + m_used;
    }
    void advance(const char* end) noexcept { m_used = static_cast<std::size_t>(end - m_out.data()); }
    void putText(std::string_view text);
    static char* putHexByte(char* out, std::uint8_t value) noexcept
    {
        std::memcpy(out, NumGeneral::digitPairChars(value), 2);
        return out + 2;
    }
    // The two digits of each of count bytes, in order; returns the end.
    static char* putHexBytes(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
    {
        return HexCodec::encode(out, bytes, count);
    }
    // One record line in frame: mark, the byte count, the head's other bytes taken from fields
    // (most significant first), count bytes of data, the checksum. Inline, so that a format's
    // constant frame folds into its record loop.
    void putRecord(std::string_view mark, const RecordFrame& frame, std::uint64_t fields, const std::uint8_t* data,
                   std::size_t count)
    {
        // The record's bytes in one run, head, data and checksum: their sum and their digits
        // are each one pass of the wide path.
        std::uint8_t* const bytes = m_record.data();
        bytes[0] = static_cast<std::uint8_t>(frame.countFor(count));
        for (std::size_t i = 1; i < frame.headBytes; ++i)
            bytes[i] = static_cast<std::uint8_t>(fields >> (8 * (frame.headBytes - 1 - i)));
        copyData(bytes + frame.headBytes, data, count);
        const std::size_t summed = frame.headBytes + count;
        bytes[summed] = static_cast<std::uint8_t>(frame.checkedSum - HexCodec::sumPadded(bytes, summed));
        char* out = reserve();
        out = std::copy(mark.begin(), mark.end(), out);
        out = putHexBytes(out, bytes, summed + 1);
        *out++ = '\n';
        advance(out);
    }
    // records full records of dataBytes (a multiple of 16) from data on, each a line in frame as
    // putRecord puts it: the fields of the first are fields, each next one's step more. For the
    // wide path (HexCodec::simd()): the digits and the sum of each sixteen bytes of data come
    // from one load, and one room asked for takes many records. Inline, so that a format's
    // constant frame folds into it.
    template <std::size_t dataBytes>
    void putFullRecords(std::string_view mark, const RecordFrame& frame, std::uint64_t fields, std::uint64_t step,
                        const std::uint8_t* data, std::size_t records)
    {
        static_assert(dataBytes % 16 == 0);
        const std::size_t lineChars = mark.size() + 2 * (frame.headBytes + dataBytes + 1) + 1;
        const auto count = static_cast<std::uint8_t>(frame.countFor(dataBytes));
        while (records != 0) {
            char* out = reserve();
            const std::size_t now = std::min(records, kMaxLine / lineChars);
            for (std::size_t r = 0; r < now; ++r, fields += step) {
                out = putHexByte(std::copy(mark.begin(), mark.end(), out), count);
                unsigned sum = count;
                for (std::size_t i = frame.headBytes - 1; i-- > 0;) {
                    const auto byte = static_cast<std::uint8_t>(fields >> (8 * i));
                    out = putHexByte(out, byte);
                    sum += byte;
                }
                for (std::size_t i = 0; i < dataBytes; i += 16, out += 32, data += 16)
                    sum += HexCodec::encodeSixteen(out, data);
                out = putHexByte(out, static_cast<std::uint8_t>(frame.checkedSum - sum));
                *out++ = '\n';
            }
            advance(out);
            records -= now;
        }
    }
    // A little-endian word as its number's digits upper-case hexadecimal digits, ceil(w/4) of
    // a word of w bits: an odd count leaves the top byte one digit, its low one.
    static char* putWordHex(char* out, const std::uint8_t* word, std::size_t digits) noexcept
    {
        std::size_t byte = (digits + 1) / 2;
        if (digits % 2 != 0)
            out = putHex(out, word[--byte], 1);
        return HexCodec::encodeReversed(out, word, byte);
    }
    // count bytes of a record's data: in sixteens where there are as many, the last one
    // overlapping the one before, which a call for a run of unknown length would cost more than.
    static void copyData(std::uint8_t* out, const std::uint8_t* data, std::size_t count) noexcept
    {
        if (count < 16) {
            if (count != 0)
                std::memcpy(out, data, count);
            return;
        }
        for (std::size_t i = 0; i + 16 <= count; i += 16)
            std::memcpy(out + i, data + i, 16);
        std::memcpy(out + count - 16, data + count - 16, 16);
    }
    // digits upper-case hexadecimal digits of value, most significant first.
    static char* putHex(char* out, std::uint64_t value, unsigned digits) noexcept;

    // Calls fn(first byte address, bytes, count) over the port's words as one byte stream,
    // in blocks whose byte counts are multiples of alignment (the last may be shorter); the
    // addresses start at the base address.
    template <typename Fn>
    void forEachByteBlock(std::size_t alignment, Fn fn);
    // The same over the words [first, end) only, first 0 or the start of a block.
    template <typename Fn>
    void forEachByteBlock(std::size_t alignment, std::uint32_t first, std::uint32_t end, Fn fn);
    // The words in a block of forEachByteBlock.
    std::uint32_t blockWords(std::size_t alignment) const noexcept
    {
        const std::uint32_t runWords = m_words.wordsPerRun();
        return runWords != 0 ? runWords : static_cast<std::uint32_t>(alignment * 64);
    }
    std::uint64_t byteAddress(std::uint32_t word) const noexcept { return m_base + std::uint64_t{word} * wordBytes(); }

    std::uint64_t totalBytes() const noexcept { return std::uint64_t{m_words.depth()} * wordBytes(); }
    std::uint64_t highestAddress() const noexcept { return m_base + totalBytes() - 1; }
    const std::optional<CascadeConverter::StartAddress>& startAddress() const noexcept { return m_start; }
    std::size_t wordBytes() const noexcept { return (m_words.width() + 7) / 8; }

    const ContentWordSource& m_words;

private:
    // The body through m_fd, flushed; reserve: m_fd is a temporary file of our own.
    void writeContent(bool reserve);
    // The body on every core, where the format and the output's size are for it; false, with
    // nothing written, where not.
    bool writeSliced();
    // count writers of sliceWriter, each collecting its text; none for a format without slices.
    std::vector<std::unique_ptr<ContentFileWriter>> sliceWriters(unsigned count) const;
    // The complete, flushed temporary file copied over the target, for a target whose owner,
    // group, mode or attributes a new file could not take; the temporary file then goes.
    void writeInPlace(const ContentFileTarget& target);
    // Closes m_fd; a close that fails may have lost data.
    void closeWritten();
    // A full buffer goes to the file behind the encoding of the next; the rest, at the end,
    // after all before it.
    void flush();
    void flushRest();
    // Where the file's next size bytes go, from its start; the file grows by them.
    std::uint64_t claim(std::size_t size) noexcept;
    // One buffer into the file, after what is there: 0, or the errno of the failure.
    int writeOut(const char* data, std::size_t size) noexcept;
    // One buffer into the file at the place claimed for it, one thread at a time; throws as
    // writeFile does.
    void writeAt(const char* data, std::size_t size, std::uint64_t at);
    // Reserves file space ahead of what a large file has written, in large steps: the file
    // system then allocates it in a few large pieces rather than page by page. A hint only:
    // where the call fails, writing goes on as it would have.
    void reserveSpace(std::size_t size);
    void startWriteback();

    FileProgressObserver* m_observer;
    std::uint64_t m_base = 0;
    std::optional<CascadeConverter::StartAddress> m_start;
    std::vector<char> m_out;
    std::vector<char> m_spare;
    std::size_t m_used = 0;
    std::uint64_t m_fileBytes = 0;
    std::uint64_t m_reservedBytes = 0;
    // Every write goes to its place in the file, never where the file stands: a temporary
    // file of our own, which threads may write at once.
    bool m_placed = false;
    bool m_canReserve = true;
    bool m_startWriteback = false;
    std::uint64_t m_writebackFrom = 0;
    // The writes at their places: one at a time, how many bytes, and how many when the disk
    // was last asked to start on them.
    std::mutex m_placing;
    std::uint64_t m_placedBytes = 0;
    std::uint64_t m_placedWrittenBack = 0;
    std::vector<std::uint8_t> m_block;
    // One record's bytes for putRecord: a head of at most 8, at most 255 of data, the checksum.
    std::array<std::uint8_t, 8 + 255 + 1 + HexCodec::kPaddingBytes> m_record{};
    // A slice writer's: its text grows in m_out, which is never written out by itself.
    bool m_collect = false;
    int m_fd = -1;
    // The folder of a temporary file, and its name there while it exists.
    int m_folder = -1;
    std::string m_tempName;
    // Last: it writes through the members above until it is gone.
    std::unique_ptr<ContentFileWriteBehind> m_behind;
};

template <typename Fn>
void ContentFileWriter::forEachByteBlock(std::size_t alignment, Fn fn)
{
    forEachByteBlock(alignment, 0, m_words.depth(), fn);
}

template <typename Fn>
void ContentFileWriter::forEachByteBlock(std::size_t alignment, std::uint32_t first, std::uint32_t end, Fn fn)
{
    // A run's bytes are a multiple of 32; a multiple of alignment words, of alignment bytes.
    const std::uint32_t words = blockWords(alignment);
    const std::size_t bytes = wordBytes();
    m_block.resize(words * bytes);
    const std::uint32_t depth = m_words.depth();
    for (std::uint32_t count = 0; first < end; first += count) {
        count = std::min(words, end - first);
        fn(byteAddress(first), m_words.readWords(first, count, m_block.data()), std::size_t{count} * bytes);
        if (m_observer)
            m_observer->onProgress(first + count, depth);
    }
}

} // namespace OrvaneCascade
