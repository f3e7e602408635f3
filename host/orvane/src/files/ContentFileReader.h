#pragma once
// The shared part of the content-file readers: the stream read in large chunks and cut
// into lines (LF, CR LF or CR), blank lines skipped, blanks at line ends dropped, hex
// digit pairs decoded, data of consecutive records gathered into runs for the sink, and
// every fault raised with its line number. The frame of a record (its digits, byte count
// and checksum) is checked here for both record formats, so that a format is little more
// than a switch over its record types in parseLine.

#include "ContentFileError.h"
#include "ContentPieceSurvey.h"
#include "ContentRecordSink.h"
#include "HexCodec.h"
#include "NumGeneral.h"
#include "OrvaneCascade.h"
#include "RecordFrame.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OrvaneCascade {

class ContentFileReader {
public:
    // The most record kinds a format counts.
    static constexpr std::size_t kMaxRecordKinds = 10;

    ContentFileReader(std::istream& in, ContentRecordSink& sink);
    virtual ~ContentFileReader() = default;
    ContentFileReader(const ContentFileReader&) = delete;
    ContentFileReader& operator=(const ContentFileReader&) = delete;

    // The reader of a format; for UNKNOWN_FORMAT, one that fails at the first line that is no
    // record of any format; none for a value that names no format.
    static std::unique_ptr<ContentFileReader> create(CascadeConverter::FileFormat format, std::istream& in,
                                                     ContentRecordSink& sink);

    // totalBytes is the stream's length as far as known, 0 otherwise.
    void setProgressObserver(FileProgressObserver* observer, std::uint64_t totalBytes);
    // Lines that were taken from the stream before it reached the reader: its line numbers
    // count on after them.
    void skipLines(std::uint64_t lines) noexcept { m_line += lines; }
    // Reads up to the end record or the end of the stream; throws ContentFileError.
    void read();

    // The lines read, up to and with the end record.
    std::uint64_t lineCount() const noexcept { return m_line; }
    // The start address the file gave last, if any.
    const std::optional<CascadeConverter::StartAddress>& startAddress() const noexcept { return m_startAddress; }
    // The first line after the end record that holds more than blanks, which was not read;
    // 0 when there is none or it lies beyond the blanks the reader looks through.
    std::uint64_t ignoredFromLine() const noexcept { return m_ignoredFromLine; }
    // A large file may be read in pieces cut at line starts, each by a reader of its own on a
    // thread of its own, where the format allows it: no line's meaning may depend on the lines
    // before it but through state that resumeAfter can take from the text before the piece, or
    // through checks that continueFrom can make once the pieces before are read.
    virtual bool readsInPieces() const noexcept { return false; }
    // How much of the text before a piece resumeAfter looks at; 0 for none.
    virtual std::size_t lookBackBytes() const noexcept { return 0; }
    // Before reading a piece that is not the file's first: takes on the state the lines before
    // it leave, from before, their last bytes (all of them when atFileStart). False when these
    // do not tell it: the file is then read whole.
    virtual bool resumeAfter(std::string_view /*before*/, bool /*atFileStart*/) { return true; }
    // Where the state a piece starts in hangs on all the text before it, not only on its last
    // bytes: a survey of each piece, made before the pieces are read, tells it; none where
    // resumeAfter does. Called on the pieces' threads.
    virtual std::unique_ptr<ContentPieceSurvey> makePieceSurvey() const { return nullptr; }
    // Before reading a piece that is not the file's first: takes on the state its survey, once
    // followed, tells.
    virtual void resumeFrom(const ContentPieceSurvey& /*survey*/) {}
    // Thrown by a piece's reader where only the whole file's reader can tell the outcome.
    struct WholeFileNeeded {};
    // For a piece that another follows: the reader reads no more than bytes of the stream unless
    // the content ends before: what follows is the next piece's. After the end record it reads
    // on for ignoredFromLine, as the reader of the whole file would.
    void limitContent(std::uint64_t bytes) noexcept { m_contentLimit = bytes; }
    // True once the end record or an end-of-file mark ended the content.
    bool contentEnded() const noexcept { return m_contentEnded; }
    // For a piece read after others, once they are known: previous, the piece just before it,
    // already continued, hands on its totals; returns the fault a check across pieces finds,
    // its line counted in this piece, if any.
    virtual std::optional<ContentFileError> continueFrom(const ContentFileReader& /*previous*/)
    {
        return std::nullopt;
    }
    // Before reading on, on one thread, from where previous stopped at its piece's end (previous
    // already continued): takes on the state previous ended in, as though one reader had read
    // both, so that no text before is looked at and no check waits for later.
    virtual void carryOn(const ContentFileReader& /*previous*/) {}

    // Names of the record kinds the format counts, and how many of each were read.
    virtual std::span<const std::string_view> recordKindNames() const = 0;
    std::uint64_t recordCount(std::size_t kind) const noexcept { return m_counts[kind]; }
    // After a read: the format the content most likely is, which may be the one read;
    // UNKNOWN_FORMAT where nothing suggests one.
    virtual CascadeConverter::FileFormat likelyFormat() const noexcept { return CascadeConverter::UNKNOWN_FORMAT; }
    // The statements of a format's header as read, name and value, in the order the format
    // lists them; none for a format without one.
    virtual std::vector<std::pair<std::string, std::string>> headerFields() const { return {}; }

    // For messages: "0x" and at least digits upper-case digits; a character as the user can read it.
    static std::string hexText(std::uint64_t value, int digits);
    // value's upper-case hexadecimal digits, without leading zeros.
    static std::string hexDigits(std::uint64_t value) { return hexText(value, 1).substr(2); }
    // "word address @digits", as a Verilog memory file writes the address.
    static std::string wordAddressText(std::string_view digits) { return "word address @" + std::string(digits); }

protected:
    // The whole stream, line by line through parseLine; a format without lines reads its own way.
    virtual void readContent();
    // One line without its line end and trailing blanks, never empty. Returns false after
    // an end record: the rest of the stream is not read.
    virtual bool parseLine(std::string_view line) = 0;
    // True when parseLine fails for every line that holds a CR or an LF, as it does where
    // everything after a record's mark must be a hexadecimal digit.
    virtual bool lineBreakFailsRecord() const noexcept { return false; }
    // True where the file's addresses count words, not bytes.
    virtual bool wordAddressed() const noexcept { return false; }
    // Where they do: a word's address as a message names it, in the file's own notation.
    virtual std::string wordAddressName(std::uint64_t word) const { return wordAddressText(hexDigits(word)); }
    // True when every line must be one record, so that a line far longer than any record
    // can be refused before all of it is in memory.
    virtual bool linesAreRecords() const noexcept { return true; }
    // Where lines are no records: the start of a line too long to be held, for the format to
    // take what it can of it now. Returns how many characters it took; the rest comes again,
    // with more of the line, and what is left at the line's end comes to parseLine. Taking
    // none fails: a line is held up to a bounded length only.
    virtual std::size_t takeLineStart(std::string_view) { return 0; }

    // A record whose frame was checked: its head, and its data where the reader asked for them.
    struct Record {
        // The head's bytes as one number, the first most significant: the byte count on top.
        std::uint64_t head;
        std::size_t dataBytes;
        const std::uint8_t* data;
        // The data wait at the end of the run: commitRun(dataBytes) takes them in.
        bool inRun;
    };
    // Checks that line is one record in frame: hexadecimal digits, an even number of them,
    // a byte count that agrees with the line's length, a good checksum; each fault fails at
    // this line. dataSpace(head, dataBytes) returns the run's room (runSpace) for the data
    // where they go on into the run, null where they do not.
    template <typename DataSpace>
    Record readRecord(std::string_view line, const RecordFrame& frame, DataSpace dataSpace);

    // Decodes count digit pairs from text into out and returns the bytes' sum modulo 256,
    // for the checksums. A character that is not a hexadecimal digit fails at this line,
    // naming the character. Inline: it is every record's inner loop.
    std::uint8_t getBytes(std::string_view text, std::uint8_t* out, std::size_t count) const
    {
        const unsigned sum = HexCodec::decode(text.data(), out, count);
        if ((sum & HexCodec::kBadDigits) != 0)
            requireHexDigits(text.substr(0, 2 * count));
        return static_cast<std::uint8_t>(sum);
    }
    // getBytes for a whole record into m_record, which is padded: from the read buffer, whose
    // padding the wide path may read, all pairs take it.
    std::uint8_t getRecordBytes(std::string_view text, std::uint8_t* out, std::size_t count) const
    {
        const char* const buffer = m_buffer.get();
        const bool padded = std::greater_equal<>()(text.data(), buffer)
                            && std::less_equal<>()(text.data() + 2 * count, buffer + m_capacity);
        if (!padded)
            return getBytes(text, out, count);
        const unsigned sum = HexCodec::decodePadded(text.data(), out, count);
        if ((sum & HexCodec::kBadDigits) != 0)
            requireHexDigits(text.substr(0, 2 * count));
        return static_cast<std::uint8_t>(sum);
    }
    // The first count (at most 8) digit pairs of text as one number, the first pair its most
    // significant byte, for the fields of a record's frame; adds the bytes to sum. Built in a
    // register: reading fields back from bytes just stored one by one stalls the processor.
    std::uint64_t getNumber(std::string_view text, std::size_t count, unsigned& sum) const
    {
        std::uint64_t number = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned value = NumGeneral::digitPairValue(m_pairs, text.data() + 2 * i);
            if (value == NumGeneral::kBadDigitPair)
                requireHexDigits(text.substr(0, 2 * count));
            sum += value;
            number = number << 8 | value;
        }
        return number;
    }
    std::uint8_t getByte(std::string_view text) const
    {
        unsigned sum = 0;
        return static_cast<std::uint8_t>(getNumber(text, 1, sum));
    }
    // Fails unless every character of text is a hexadecimal digit.
    void requireHexDigits(std::string_view text) const;

    [[noreturn]] void fail(std::string message) const;
    [[noreturn]] void fail(int status, std::string message) const;
    // Hands count (at most 256) bytes at consecutive byte addresses from address on to the
    // sink. Records that continue one another go on as one run, so that a large file makes
    // few calls.
    void emit(std::uint64_t address, const std::uint8_t* bytes, std::size_t count)
    {
        if (count == 0)
            return;
        std::memcpy(runSpace(address, count), bytes, count);
        commitRun(count);
    }
    // Room for count (at most 256) bytes at address at the end of the waiting run, for a
    // reader to decode a record's data straight into; commitRun takes them into the run. A
    // run that address does not continue is handed on first.
    std::uint8_t* runSpace(std::uint64_t address, std::size_t count)
    {
        if (address != m_runAddress + m_runBytes || count > kRunBytes - m_runBytes || m_runPartCount == kRunParts)
            flushRun(address);
        return m_run.get() + m_runBytes;
    }
    void commitRun(std::size_t count)
    {
        // A file's byte addresses end at 0xFFFFFFFF: bytes past it would wrap round to 0.
        if (m_runAddress + m_runBytes + count > m_addressEnd)
            failPastAddressSpace(count);
        m_runBytes += count;
        m_runParts[m_runPartCount++] = {m_line, count};
    }
    void countRecord(std::size_t kind, std::uint64_t count = 1) noexcept { m_counts[kind] += count; }
    void setStartAddress(CascadeConverter::StartAddress start) noexcept { m_startAddress = start; }
    std::uint32_t sinkWordWidth() const { return m_sink.wordWidth(); }
    std::uint64_t sinkByteCount() const { return m_sink.byteCount(); }
    std::string sinkMemoryText() const { return m_sink.memoryText(); }
    bool sinkTakesAnyShape() const { return m_sink.takesAnyShape(); }
    // The reader reads a piece of the file that another follows: the content goes on past its end.
    bool contentContinues() const noexcept { return m_contentLimit != std::numeric_limits<std::uint64_t>::max(); }
    // The stream's length where the file system tells it (a regular file), 0 otherwise.
    std::uint64_t knownLength() const noexcept { return m_totalBytes; }
    // Up to count bytes of the stream into out, as many as come; 0 at its end. Tells the
    // progress observer.
    std::size_t readSome(char* out, std::size_t count);

    static std::string describeChar(char c);

private:
    static constexpr std::size_t kRunBytes = std::size_t{1} << 16;
    static constexpr std::uint64_t kAddressSpaceBytes = std::uint64_t{1} << 32;
    static constexpr std::size_t kRunParts = 4096;

    // One record's share of the run, and its line.
    struct RunPart {
        std::uint64_t line;
        std::size_t bytes;
    };

    void readLines();
    [[noreturn]] void failPastAddressSpace(std::size_t count) const;
    // The fault of a record whose byte count does not fit its line or its frame.
    [[noreturn]] void failFrame(std::string_view line, const RecordFrame& frame, std::size_t count) const;
    // Hands the waiting run on to the sink and starts the next one at next. A refusal is
    // traced to its record: the run is handed on again record by record (what the sink took
    // before it refused is given again unchanged), and the record it refuses gives the line.
    void flushRun(std::uint64_t next = 0);
    // False once the reader has seen its end.
    bool handleLine(std::string_view line);
    // takeLineStart for a line that fills the largest buffer; fails when it takes nothing.
    std::size_t takeLongLineStart(std::string_view start);
    // After the end record, from the buffer's [begin, end): finds the next line that is not
    // blank for ignoredFromLine, looking at a bounded number of bytes. lineFeedPending: the
    // end record's line ended with a CR at the buffer's end, so that an LF first is its.
    void findIgnoredLine(std::size_t begin, std::size_t end, bool lineFeedPending);
    // Moves the unfinished [begin, end) to the buffer's start and reads after it; returns how
    // many bytes came, 0 at the end of the stream.
    std::size_t refill(std::size_t begin, std::size_t end);

    std::istream& m_in;
    ContentRecordSink& m_sink;
    const std::uint16_t* m_pairs;
    // Followed by HexCodec::kPaddingChars bytes that no line holds.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    bool m_streamFilledBuffer = false;
    std::uint64_t m_line = 0;
    std::uint64_t m_ignoredFromLine = 0;
    std::optional<CascadeConverter::StartAddress> m_startAddress;
    // parseLine said the format's end record ended the content.
    bool m_endRecordRead = false;
    // That, or an end-of-file mark.
    bool m_contentEnded = false;
    // What of the stream the content may take: a piece's length.
    std::uint64_t m_contentLimit = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_bytesRead = 0;
    std::uint64_t m_totalBytes = 0;
    FileProgressObserver* m_observer = nullptr;
    std::array<std::uint64_t, kMaxRecordKinds> m_counts{};
    // The record being read, all its bytes: Intel HEX's frame is the larger of the two.
    std::array<std::uint8_t, RecordFrame::intelHex().maxRecordBytes() + HexCodec::kPaddingBytes> m_record{};
    // Followed by HexCodec::kPaddingBytes bytes, for the wide path's last block.
    std::unique_ptr<std::uint8_t[]> m_run;
    std::unique_ptr<RunPart[]> m_runParts;
    // Past the last address the file may give: byte addresses end at 0xFFFFFFFF.
    std::uint64_t m_addressEnd = kAddressSpaceBytes;
    std::uint64_t m_runAddress = 0;
    std::size_t m_runBytes = 0;
    std::size_t m_runPartCount = 0;
};

template <typename DataSpace>
ContentFileReader::Record ContentFileReader::readRecord(std::string_view line, const RecordFrame& frame,
                                                        DataSpace dataSpace)
{
    const std::string_view digits = line.substr(frame.markLength);
    if (digits.size() % 2 != 0) {
        requireHexDigits(digits);
        fail("odd number of hexadecimal digits");
    }
    if (digits.empty())
        fail("truncated record: no byte count after '" + std::string(line) + "'");
    const std::size_t present = digits.size() / 2;
    // Too short for the head and a checksum, or longer than any byte count allows: the line
    // is refused before its bytes are decoded.
    if (present <= frame.headBytes || present > frame.maxRecordBytes()) {
        requireHexDigits(digits);
        failFrame(line, frame, getByte(digits));
    }
    // The whole record in one pass, its checksum too; the head's fields then come from its
    // first bytes, read as one big-endian number.
    const std::uint8_t sum = getRecordBytes(digits, m_record.data(), present);
    std::uint64_t first;
    std::memcpy(&first, m_record.data(), sizeof first);
    if constexpr (std::endian::native == std::endian::little)
        first = __builtin_bswap64(first);
    const std::uint64_t head = first >> (8 * (sizeof first - frame.headBytes));
    const auto count = static_cast<std::size_t>(head >> (8 * (frame.headBytes - 1)));
    if (present != frame.recordBytes(count))
        failFrame(line, frame, count);
    const std::size_t dataBytes = present - frame.headBytes - 1;
    const std::uint8_t* const body = m_record.data() + frame.headBytes;
    if (sum != frame.checkedSum) {
        const std::uint8_t checksum = body[dataBytes];
        fail("bad checksum " + hexText(checksum, 2) + ", "
             + hexText(static_cast<std::uint8_t>(checksum + frame.checkedSum - sum), 2) + " expected");
    }
    std::uint8_t* const run = dataSpace(head, dataBytes);
    // In sixteens: the run's room and the record's padding take what the last one copies past the data.
    if (run)
        for (std::size_t i = 0; i < dataBytes; i += 16)
            std::memcpy(run + i, body + i, 16);
    return {head, dataBytes, run ? run : body, run != nullptr};
}

} // namespace OrvaneCascade
