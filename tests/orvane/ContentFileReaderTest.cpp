// The readers themselves, over a stream: where the first line after an end record lies,
// found without reading on through an endless rest.

#include "ContentFileReader.h"
#include "ContentImageSink.h"
#include "ContentRecords.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace ContentFileTest {
namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::ContentFileReader;
using OrvaneCascade::ContentImageSink;
using OrvaneCascade::CopyOnWriteBytes;

constexpr std::uint32_t kDepth = 256;

struct ReadOutcome {
    std::uint64_t lines;
    std::uint64_t ignoredFromLine;
};

ReadOutcome readText(CascadeConverter::FileFormat format, std::istream& in)
{
    CopyOnWriteBytes image(kDepth);
    ContentImageSink sink(image, kDepth, 8);
    const auto reader = ContentFileReader::create(format, in, sink);
    reader->read();
    return {reader->lineCount(), reader->ignoredFromLine()};
}

// Its text, then one line repeated without end; counts what was taken from it.
class EndlessBuffer final : public std::streambuf {
public:
    EndlessBuffer(std::string start, std::string line) : m_start(std::move(start)), m_line(std::move(line)) {}
    std::uint64_t taken() const noexcept { return m_taken; }

protected:
    int_type underflow() override
    {
        m_chunk = m_startGiven ? std::string() : m_start;
        m_startGiven = true;
        while (m_chunk.size() < 4096)
            m_chunk += m_line;
        m_taken += m_chunk.size();
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        return traits_type::to_int_type(m_chunk.front());
    }

private:
    std::string m_start;
    std::string m_line;
    std::string m_chunk;
    bool m_startGiven = false;
    std::uint64_t m_taken = 0;
};

// The line with its LF replaced by another ending.
std::string endedBy(std::string line, const std::string& ending)
{
    line.pop_back();
    return line + ending;
}

struct AfterEndCase {
    const char* name;
    CascadeConverter::FileFormat format;
    std::string text;
    ReadOutcome expected;
};

TEST(ContentFileReader, NamesTheFirstLineAfterTheEndRecordThatHoldsMoreThanBlanks)
{
    const std::string data = ihex(0, 0, {1});
    const std::string end = ihex(0, 1, {});
    // The end record's CR as the first chunk's last byte: the LF that opens the next one is its.
    const std::string crAtChunkEnd = std::string(16383 - end.size() + 1, '\n') + endedBy(end, "\r") + "\n\n" + data;
    const std::uint64_t crEndLine = 16383 - end.size() + 2;
    const std::vector<AfterEndCase> cases{
        {"nothing_after", CascadeConverter::INTEL_HEX, data + end, {2, 0}},
        {"only_blank_lines_after", CascadeConverter::INTEL_HEX, data + end + "\n  \t\n\n", {2, 0}},
        {"a_record_right_after", CascadeConverter::INTEL_HEX, end + data, {1, 2}},
        {"text_after_blank_lines_lf", CascadeConverter::INTEL_HEX, data + end + "\n \n\t\nnot a record\n", {2, 6}},
        {"blank_lines_crlf", CascadeConverter::INTEL_HEX, data + endedBy(end, "\r\n") + "\r\n\r\n  x", {2, 5}},
        {"blank_lines_cr", CascadeConverter::INTEL_HEX, data + endedBy(end, "\r") + "\r\r" + data, {2, 5}},
        {"lf_cr_is_two_line_ends", CascadeConverter::INTEL_HEX, end + "\n\r" + data, {1, 4}},
        {"cr_lf_split_across_chunks", CascadeConverter::INTEL_HEX, crAtChunkEnd, {crEndLine, crEndLine + 2}},
        {"ctrl_z_after", CascadeConverter::INTEL_HEX, data + end + "\n\x1A" + data, {2, 0}},
        {"s9_then_data", CascadeConverter::MOTOROLA_S, srec('1', 0, {1}) + srec('9', 0, {}) + "\n" + srec('1', 1, {2}),
         {2, 4}},
        {"ctrl_z_is_no_end_record", CascadeConverter::INTEL_HEX, data + "\x1A\n" + data, {2, 0}},
    };
    for (const AfterEndCase& c : cases) {
        std::istringstream in(c.text);
        const ReadOutcome got = readText(c.format, in);
        EXPECT_EQ(got.lines, c.expected.lines) << c.name;
        EXPECT_EQ(got.ignoredFromLine, c.expected.ignoredFromLine) << c.name;
    }
}

TEST(ContentFileReader, LooksPastTheEndRecordOnlyABoundedWayIntoAnEndlessRest)
{
    const std::string start = ihex(0, 0, {1}) + ihex(0, 1, {});
    {
        EndlessBuffer endless(start, ihex(1, 0, {2}));
        std::istream in(&endless);
        EXPECT_EQ(readText(CascadeConverter::INTEL_HEX, in).ignoredFromLine, 3u);
        EXPECT_LE(endless.taken(), std::uint64_t{1} << 17);
    }
    {
        EndlessBuffer endless(start, "\n");
        std::istream in(&endless);
        const ReadOutcome got = readText(CascadeConverter::INTEL_HEX, in);
        EXPECT_EQ(got.lines, 2u);
        EXPECT_EQ(got.ignoredFromLine, 0u);
        EXPECT_LE(endless.taken(), std::uint64_t{2} << 20);
    }
}

} // namespace
} // namespace ContentFileTest
