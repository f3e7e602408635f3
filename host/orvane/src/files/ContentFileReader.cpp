#include "ContentFileReader.h"

#include <limits>

#include "ContentFileFormats.h"
#include "NumGeneral.h"
#include "UnknownFormatReader.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <utility>

namespace OrvaneCascade {

namespace {

// The buffer starts small, for the many short files, and grows while the stream fills it, up
// to a size at which a large file needs few reads. A line longer than that is no record of
// a format with records; where a line holds any number of words, the buffer grows with it.
constexpr std::size_t kFirstChunkBytes = std::size_t{1} << 14;
constexpr std::size_t kChunkBytes = std::size_t{1} << 17;

constexpr char kCtrlZ = '\x1A';

// How far past the end record the reader looks for a line it ignores: an endless run of
// blanks there must not keep it reading.
constexpr std::uint64_t kIgnoredLineSearchBytes = std::uint64_t{1} << 20;

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

bool isLineBreak(char c) noexcept
{
    return c == '\n' || c == '\r';
}

// The read buffer: left uninitialised, as only what the stream gives is read as lines; its
// padding, which the wide decoding may read past a line's end, zero.
std::unique_ptr<char[]> paddedBuffer(std::size_t capacity)
{
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity + HexCodec::kPaddingChars);
    std::memset(buffer.get() + capacity, 0, HexCodec::kPaddingChars);
    return buffer;
}

} // namespace

ContentFileReader::ContentFileReader(std::istream& in, ContentRecordSink& sink)
    : m_in(in), m_sink(sink), m_pairs(NumGeneral::digitPairTable()),
      m_run(std::make_unique_for_overwrite<std::uint8_t[]>(kRunBytes + HexCodec::kPaddingBytes)),
      m_runParts(std::make_unique_for_overwrite<RunPart[]>(kRunParts))
{
}

std::unique_ptr<ContentFileReader> ContentFileReader::create(CascadeConverter::FileFormat format, std::istream& in,
                                                             ContentRecordSink& sink)
{
    if (format == CascadeConverter::UNKNOWN_FORMAT)
        return std::make_unique<UnknownFormatReader>(in, sink);
    const ContentFileFormat* row = findContentFileFormat(format);
    return row ? row->makeReader(in, sink) : nullptr;
}

void ContentFileReader::setProgressObserver(FileProgressObserver* observer, std::uint64_t totalBytes)
{
    m_observer = observer;
    m_totalBytes = totalBytes;
}

void ContentFileReader::read()
{
    if (wordAddressed()) {
        m_sink.setWordAddressed([this](std::uint64_t word) { return wordAddressName(word); });
        m_addressEnd = std::numeric_limits<std::uint64_t>::max();
    }
    try {
        readContent();
        flushRun();
    } catch (ContentFileError& error) {
        if (error.line == 0)
            error.line = m_line;
        // The waiting run holds earlier lines: a refusal there is the file's first fault.
        flushRun();
        throw;
    }
}

// Inline, so that the line loop does not call out for it.
inline bool ContentFileReader::handleLine(std::string_view line)
{
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    if (line.empty())
        return true;
    // A DOS end-of-file mark: nothing after it is content.
    if (line.front() == kCtrlZ) {
        m_contentEnded = true;
        return false;
    }
    if (parseLine(line))
        return true;
    m_endRecordRead = true;
    m_contentEnded = true;
    return false;
}

void ContentFileReader::readContent()
{
    readLines();
}

void ContentFileReader::readLines()
{
    m_capacity = kFirstChunkBytes;
    m_buffer = paddedBuffer(m_capacity);
    std::size_t begin = 0;
    std::size_t end = refill(0, 0);
    if (end == 0)
        fail("the file is empty");
    // The next CR at or after begin, or end; searched once per buffer in files of LF lines.
    const auto findCarriage = [&](std::size_t from, std::size_t to) {
        const auto* found = static_cast<const char*>(std::memchr(m_buffer.get() + from, '\r', to - from));
        return found ? static_cast<std::size_t>(found - m_buffer.get()) : to;
    };
    std::size_t carriage = findCarriage(0, end);
    bool skipLineFeed = false; // a CR ended the last line; an LF right after it belongs to it
    // Lines mostly repeat one length. Where a line break follows that length, a format whose
    // records fail on a line break takes the line without a search for its end: a record
    // that parses held none. When one fails, its line is cut properly and parsed again.
    const bool guessLines = lineBreakFailsRecord();
    std::size_t lastLength = 0;
    for (;;) {
        const char* data = m_buffer.get();
        if (skipLineFeed && begin < end) {
            if (data[begin] == '\n')
                ++begin;
            skipLineFeed = false;
        }
        std::size_t lineEnd = begin + lastLength;
        const bool guessed = guessLines && lastLength != 0 && lineEnd < end && isLineBreak(data[lineEnd]);
        if (!guessed) {
            if (carriage < begin)
                carriage = findCarriage(begin, end);
            const auto* newline = static_cast<const char*>(std::memchr(data + begin, '\n', end - begin));
            lineEnd = std::min(newline ? static_cast<std::size_t>(newline - data) : end, carriage);
        }
        if (lineEnd == end) {
            if (end - begin == m_capacity && m_capacity >= kChunkBytes && !linesAreRecords())
                begin += takeLongLineStart(std::string_view(data + begin, end - begin));
            // The unfinished line moves to the start of the buffer, which may be a new one.
            const std::size_t more = refill(begin, end);
            end = end - begin + more;
            begin = 0;
            if (more == 0) {
                if (end != 0) {
                    ++m_line;
                    handleLine(std::string_view(m_buffer.get(), end));
                }
                return;
            }
            carriage = findCarriage(0, end);
            continue;
        }
        ++m_line;
        std::size_t next = lineEnd + 1;
        if (data[lineEnd] == '\r') {
            if (next < end)
                next += data[next] == '\n' ? 1 : 0;
            else
                skipLineFeed = true;
        }
        const std::string_view line(data + begin, lineEnd - begin);
        lastLength = line.size();
        try {
            if (!handleLine(line)) {
                if (m_endRecordRead)
                    findIgnoredLine(next, end, skipLineFeed);
                return;
            }
        } catch (const ContentFileError& error) {
            // A wrong guess can only fail this line's text (the sink's faults name earlier
            // lines), and a guessed line without a line break was right.
            if (!guessed || error.line != m_line || line.find_first_of("\r\n") == std::string_view::npos)
                throw;
            --m_line;
            skipLineFeed = false;
            lastLength = 0;
            continue;
        }
        begin = next;
    }
}

std::size_t ContentFileReader::takeLongLineStart(std::string_view start)
{
    // The line's own number, for the faults found in it.
    ++m_line;
    const std::size_t taken = takeLineStart(start);
    if (taken == 0)
        fail("the line holds a word, an address or a comment too long to read");
    --m_line;
    return taken;
}

void ContentFileReader::findIgnoredLine(std::size_t begin, std::size_t end, bool lineFeedPending)
{
    std::uint64_t line = m_line + 1;
    std::uint64_t looked = 0;
    for (;;) {
        for (const char c : std::string_view(m_buffer.get() + begin, end - begin)) {
            if (std::exchange(lineFeedPending, c == '\r') && c == '\n')
                continue;
            if (isLineBreak(c)) {
                ++line;
            } else if (!isBlank(c)) {
                // A DOS end-of-file mark is no content that was left out.
                if (c != kCtrlZ)
                    m_ignoredFromLine = line;
                return;
            }
        }
        looked += end - begin;
        if (looked >= kIgnoredLineSearchBytes)
            return;
        begin = 0;
        end = readSome(m_buffer.get(), m_capacity);
        if (end == 0)
            return;
    }
}

std::size_t ContentFileReader::refill(std::size_t begin, std::size_t end)
{
    const std::size_t kept = end - begin;
    const bool full = kept == m_capacity;
    if (full && m_capacity >= kChunkBytes && linesAreRecords()) {
        ++m_line;
        fail("the line is too long for a record");
    }
    if (full || (m_streamFilledBuffer && m_capacity < kChunkBytes)) {
        const std::size_t capacity = full ? 2 * m_capacity : std::min(2 * m_capacity, kChunkBytes);
        auto larger = paddedBuffer(capacity);
        std::memcpy(larger.get(), m_buffer.get() + begin, kept);
        m_buffer = std::move(larger);
        m_capacity = capacity;
    } else {
        std::memmove(m_buffer.get(), m_buffer.get() + begin, kept);
    }
    const std::size_t got = readSome(m_buffer.get() + kept, m_capacity - kept);
    m_streamFilledBuffer = got == m_capacity - kept;
    return got;
}

std::size_t ContentFileReader::readSome(char* out, std::size_t count)
{
    if (!m_endRecordRead)
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_contentLimit - std::min(m_bytesRead, m_contentLimit)));
    if (count == 0)
        return 0;
    m_in.read(out, static_cast<std::streamsize>(count));
    const auto got = static_cast<std::size_t>(m_in.gcount());
    if (m_in.bad())
        fail(CascadeConverter::FILE_CANNOT_OPEN, "the file could not be read");
    m_bytesRead += got;
    if (m_observer && got != 0)
        m_observer->onProgress(m_bytesRead, std::max(m_bytesRead, m_totalBytes));
    return got;
}

void ContentFileReader::requireHexDigits(std::string_view text) const
{
    const auto bad = std::find_if(text.begin(), text.end(), [](char c) {
        const int value = NumGeneral::digitValue(c);
        return value < 0 || value >= 16;
    });
    if (bad != text.end())
        fail(describeChar(*bad) + " is not a hexadecimal digit");
}

void ContentFileReader::failFrame(std::string_view line, const RecordFrame& frame, std::size_t count) const
{
    const std::string_view mark = line.substr(0, frame.markLength);
    const std::size_t digits = line.size() - frame.markLength;
    const std::size_t needed = 2 * frame.recordBytes(count);
    if (needed == digits)
        fail("the byte count " + hexText(count, 2) + " is too small for an '" + std::string(mark) + "' record");
    fail(std::string(needed > digits ? "truncated record: " : "") + "the byte count " + hexText(count, 2) + " needs "
         + std::to_string(needed) + " digits after '" + std::string(mark) + "', the line has "
         + std::to_string(digits));
}

void ContentFileReader::flushRun(std::uint64_t next)
{
    const std::uint64_t address = std::exchange(m_runAddress, next);
    const std::size_t bytes = std::exchange(m_runBytes, 0);
    const std::size_t parts = std::exchange(m_runPartCount, 0);
    if (parts == 0)
        return;
    try {
        m_sink.putBytes(address, m_run.get(), bytes);
    } catch (const ContentFileError& error) {
        // A refusal the sink kept knows its line already.
        if (error.line != 0)
            throw;
        std::size_t offset = 0;
        for (const RunPart& part : std::span(m_runParts.get(), parts)) {
            try {
                m_sink.putBytes(address + offset, m_run.get() + offset, part.bytes);
            } catch (ContentFileError& refusal) {
                refusal.line = part.line;
                if (!m_sink.deferRefusal(refusal))
                    throw;
                // The sink reads on: the rest of the run follows the refused record.
                if (bytes > offset + part.bytes)
                    m_sink.putBytes(address + offset + part.bytes, m_run.get() + offset + part.bytes,
                                    bytes - offset - part.bytes);
                return;
            }
            offset += part.bytes;
        }
        throw;
    }
}

void ContentFileReader::failPastAddressSpace(std::size_t count) const
{
    fail("the record's " + std::to_string(count) + " bytes from address " + hexText(m_runAddress + m_runBytes, 8)
         + " run past 0xFFFFFFFF, the highest address of a file");
}

void ContentFileReader::fail(std::string message) const
{
    fail(CascadeConverter::FILE_MALFORMED, std::move(message));
}

void ContentFileReader::fail(int status, std::string message) const
{
    throw ContentFileError{status, m_line, std::move(message)};
}

std::string ContentFileReader::hexText(std::uint64_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    while (digits-- > 0 || value != 0) {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
    }
    return "0x" + text;
}

std::string ContentFileReader::describeChar(char c)
{
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F)
        return std::string("'") + c + "'";
    return "the character " + hexText(code, 2);
}

} // namespace OrvaneCascade
