// The readers themselves, over a stream: where the first line after an end record lies,
// found without reading on through an endless rest, and the word addresses a Verilog memory
// file's faults name.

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

struct MemAddressCase {
    const char* name;
    std::string text;
    int status;
    std::uint64_t line;
    std::string message;
};

TEST(ContentFileReader, VerilogMemoryFaultsNameTheWordAddressAsTheFileWritesIt)
{
    using C = CascadeConverter;
    const std::string beyond = " lies beyond the memory of 256 words of 32 bits";
    const std::vector<MemAddressCase> cases{
        {"past_the_last_word", "@100000000 12\n", C::FILE_BEYOND_MEMORY, 1, "data at word address @100000000" + beyond},
        {"counted_on_past_the_last_word", "@fe 1\n2\n// three\n3\n", C::FILE_BEYOND_MEMORY, 4,
         "data at word address @100" + beyond},
        {"the_highest_below_40_bits", "@ff_ffff_ffff 1\n", C::FILE_BEYOND_MEMORY, 1,
         "data at word address @FFFFFFFFFF" + beyond},
        {"beyond_40_bits", "@1_0000_0000_00 1\n", C::FILE_BEYOND_MEMORY, 1, "data at word address @10000000000" + beyond},
        {"beyond_64_bits_unclamped", "@200000000000000000 1\n", C::FILE_BEYOND_MEMORY, 1,
         "data at word address @200000000000000000" + beyond},
        {"a_long_address_is_cut", "@000" + std::string(69, 'a') + "7 1\n", C::FILE_BEYOND_MEMORY, 1,
         "data at word address @AAAAAAAAAAAAAAAAAAAA... (70 digits)" + beyond},
        {"leading_zeros_are_no_distance", "@" + std::string(40, '0') + "ff 1\n", C::FILE_SUCCESS, 0, ""},
        {"a_far_address_without_words", "@ffffffffffffffffffff\n", C::FILE_SUCCESS, 0, ""},
        {"too_wide", "@1f 123456789\n", C::FILE_WORD_TOO_WIDE, 1, "the word at word address @1F does not fit the port's 32 bits"},
        {"two_values", "@5 1\n@4 0 2\n", C::FILE_MALFORMED, 2, "two different values for word address @5"},
        {"the_same_value_twice", "@5 1\n@5 1\n", C::FILE_SUCCESS, 0, ""},
    };
    for (const MemAddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        CopyOnWriteBytes image(std::uint64_t{kDepth} * 4);
        ContentImageSink sink(image, kDepth, 32);
        const auto reader = ContentFileReader::create(C::VERILOG_MEM, in, sink);
        try {
            reader->read();
            EXPECT_EQ(c.status, C::FILE_SUCCESS);
        } catch (const OrvaneCascade::ContentFileError& error) {
            EXPECT_EQ(error.status, c.status);
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.message, c.message);
        }
    }
    // Held against no memory, words are counted on past 40 bits by their address too.
    std::istringstream countedOn("@ff_ffff_ffff 1 2\n");
    EXPECT_EQ(C::validateInputFile(countedOn), C::FILE_BEYOND_MEMORY);
    EXPECT_EQ(C::getLastFileStatus().text,
              "line 1: data at word address @10000000000 lies beyond the memory of 1048575 words of 576 bits");
}

} // namespace
} // namespace ContentFileTest
