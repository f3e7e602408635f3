// The formats of memory blocks whose addresses count words: word-addressed Intel HEX, checked
// against a reader written here from the format's description (no peer reads it), and binary
// Verilog memory files; and the formats a file is likely in when it was read, or refused, as
// another.

#include "ContentFileSummary.h"
#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;
constexpr auto READ = CascadeConverter::READ_PORT;
constexpr auto HEXW = CascadeConverter::INTEL_HEX_WORDS;
constexpr auto MEMB = CascadeConverter::VERILOG_MEM_BINARY;

// Word-addressed Intel HEX as FPGA tools describe it: ":" count, a 16-bit word address, the
// type, count data bytes, a checksum making all bytes sum to 0; type 04 gives the upper 16 bits
// of the word address, 02 a segment of 16 words; each word's bytes come most significant first.
// Returns word address -> the word's bytes, least significant first; fails the test on a fault.
// dataRecords: how many data records there were.
std::map<std::uint64_t, Bytes> independentlyRead(const std::string& text, unsigned width, std::size_t& dataRecords)
{
    // A word takes whole bytes: 9 bits need two, 33 bits need five.
    const std::size_t wordBytes = (width + 7) / 8;
    std::map<std::uint64_t, Bytes> words;
    dataRecords = 0;
    // Stays in force for the data records that follow, until another 02 or 04 record replaces it.
    std::uint64_t upper = 0;
    std::istringstream lines(text);
    bool ended = false;
    for (std::string line; std::getline(lines, line);) {
        // The checks in here are EXPECTs because an ASSERT returns without a value, which this
        // function cannot do. Reading therefore goes on after a fault and the caller still gets
        // the words found.
        EXPECT_FALSE(ended) << "a line after the end record";
        EXPECT_EQ(line.front(), ':');
        Bytes bytes;
        // Starts after the ":" and takes two digits at a time.
        for (std::size_t i = 1; i + 1 < line.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
        unsigned sum = 0;
        for (const std::uint8_t byte : bytes)
            sum += byte;
        // The checksum is part of the sum. In ":04000100DEADBEEFC3" the bytes before it add up to
        // 0x33D, and 0xC3 makes that 0x400, whose low byte is 0.
        EXPECT_EQ(sum % 256, 0u) << line;
        // Five bytes come on top of the data: the count, two of address, the type and the
        // checksum.
        EXPECT_EQ(bytes.size(), bytes[0] + 5u) << line;
        const std::uint64_t offset = std::uint64_t{bytes[1]} << 8 | bytes[2];
        // Leaves out the four bytes before the data and the checksum after it.
        const Bytes data(bytes.begin() + 4, bytes.end() - 1);
        switch (bytes[3]) {
        case 0:
            ++dataRecords;
            EXPECT_EQ(data.size() % wordBytes, 0u) << line;
            // Walking backwards through the data turns a word's bytes round, from most to least
            // significant first. With the data 0A BC 00 01 and words of two bytes, the first word
            // is the range from rbegin + 2 to rbegin + 4, which gives BC 0A. The address grows by
            // one a word, not by one a byte.
            for (std::size_t first = 0; first < data.size(); first += wordBytes)
                words[upper + offset + first / wordBytes] =
                    Bytes(data.rbegin() + static_cast<long>(data.size() - first - wordBytes),
                          data.rbegin() + static_cast<long>(data.size() - first));
            break;
        case 1:
            ended = true;
            break;
        case 2:
            // The segment counts 16 words: data 00 01 gives a base of 16.
            upper = (std::uint64_t{data[0]} << 8 | data[1]) << 4;
            break;
        case 4:
            // Data 00 01 gives a base of 65536 words, the first address that the 16 bits of a
            // record cannot reach.
            upper = (std::uint64_t{data[0]} << 8 | data[1]) << 16;
            break;
        default:
            ADD_FAILURE() << "record type " << unsigned(bytes[3]);
        }
    }
    // A text that stops without its end record fails, even if its words are complete.
    EXPECT_TRUE(ended);
    return words;
}

// Gives a word in the form independentlyRead uses, the width rounded up to whole bytes with the
// least significant first, so that the two compare directly.
Bytes wordBytesOf(const CascadeConverter& converter, CascadeConverter::MemoryPort port, std::uint32_t address)
{
    const OrvaneUtils::UnlimitedVoid word = converter.getMemory(port)[address];
    const std::size_t count = (converter.getMemory(port).getDataWidth() + 7) / 8;
    return Bytes(word.getBytes().begin(), word.getBytes().begin() + static_cast<long>(count));
}

std::string written(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                    CascadeConverter::FileFormat format)
{
    // The file is written under the name "out" with the extension "x" and read back whole, so the
    // tests compare what reached the disk and not a buffer in memory.
    ScratchDir dir;
    EXPECT_EQ(converter.writeAll({dir.directory(), "out", "x", format}, port), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    return readText(dir.path("out.x"));
}

void fillRandomly(CascadeConverter& converter, CascadeConverter::MemoryPort port, unsigned seed)
{
    // std::mt19937 gives the same sequence for a seed on every platform, so a failing run can be
    // repeated.
    std::mt19937 random(seed);
    const auto& memory = converter.getMemory(port);
    for (std::uint32_t a = 0; a < memory.getDataDepth(); ++a) {
        // With a width such as 7 or 9 the top byte can carry random bits above the width. The test
        // therefore compares the file with what the memory holds afterwards, not with these bytes.
        Bytes bytes((memory.getDataWidth() + 7) / 8);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        setWord(converter, port, a, bytes);
    }
}

// One word a record, at its word address, past 64 Ki words with 04 records, every width and
// either port; the words a reader of the description sees are the port's.
TEST(WordAddressedIntelHex, WrittenFilesReadByTheDescriptionGiveThePortsWords)
{
    struct Shape {
        std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
    };
    // 70000 words go past the 65536 that a record's own address can reach. 300x8 over 75x32 and
    // 64x9 over 16x36 hold the same number of bits on both sides, so the two ports show one memory
    // as words of different widths.
    for (const Shape& shape : {Shape{70000, 1, 70000, 1}, Shape{40, 7, 40, 7}, Shape{300, 8, 75, 32},
                               Shape{64, 9, 16, 36}, Shape{30, 33, 30, 33}, Shape{16, 576, 16, 576}})
        for (const auto port : {WRITE, READ}) {
            CascadeConverter converter =
                makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            // The seed changes with the width and the port, so the two ports of a shape are not
            // filled from the same sequence.
            fillRandomly(converter, port, shape.writeWidth + static_cast<unsigned>(port));
            const auto& memory = converter.getMemory(port);
            SCOPED_TRACE(std::to_string(memory.getDataDepth()) + "x" + std::to_string(memory.getDataWidth()));
            const std::string text = written(converter, port, HEXW);
            std::size_t dataRecords = 0;
            const std::map<std::uint64_t, Bytes> words = independentlyRead(text, memory.getDataWidth(), dataRecords);
            // The map keeps one entry an address. As many entries as the port has words, and as
            // many data records as entries, mean that no word is missing and no address was
            // written twice.
            ASSERT_EQ(words.size(), memory.getDataDepth());
            EXPECT_EQ(dataRecords, words.size()) << "one word a record";
            for (const auto& [address, bytes] : words)
                ASSERT_EQ(bytes, wordBytesOf(converter, port, static_cast<std::uint32_t>(address))) << address;
        }
}

TEST(WordAddressedIntelHex, WritesTheFormOfTheFpgaTools)
{
    CascadeConverter converter = makeConverter(3, 32, 3, 32);
    // The bytes are given least significant first and appear in the file the other way round, as
    // DEADBEEF. The words left at zero are written too. The address field goes up by 1 although a
    // word takes four bytes.
    setWord(converter, WRITE, 1, {0xEF, 0xBE, 0xAD, 0xDE});
    EXPECT_EQ(written(converter, WRITE, HEXW), ":0400000000000000FC\n:04000100DEADBEEFC3\n:0400020000000000FA\n"
                                               ":00000001FF\n");
}

// One hand-written file and what reading it must give. The status decides which of the last two
// fields counts. The name becomes part of the test's name, so it is made of letters, digits and
// underscores.
struct WordFileCase {
    const char* name;
    std::string text;
    std::uint32_t depth;
    std::uint32_t width;
    int status;
    std::string message; // of a refusal, after the file's name
    std::map<std::uint32_t, std::string> words; // of a success, the words written
};

// gtest finds this through the argument's namespace and shows the case by its name instead of
// dumping its fields.
void PrintTo(const WordFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandMadeWordFile : public ::testing::TestWithParam<std::pair<CascadeConverter::FileFormat, WordFileCase>> {};

TEST_P(HandMadeWordFile, ReadsToItsWordsOrIsRefusedWithItsLine)
{
    const auto& [format, c] = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    CascadeConverter converter = makeConverter(c.depth, c.width, c.depth, c.width);
    // Taken before the read, because a refused file must leave the memory as it was, including
    // words that stood before the faulty line.
    const std::vector<std::string> before = allWords(converter, WRITE);
    const int status = converter.readAll({path, format}, WRITE);
    EXPECT_EQ(status, c.status) << CascadeConverter::getLastFileStatus().text;
    if (status != CascadeConverter::FILE_SUCCESS) {
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, path + ", " + c.message);
        EXPECT_EQ(allWords(converter, WRITE), before);
        return;
    }
    // Checks the listed addresses; some cases list a word the file does not mention, which must
    // still be zero.
    for (const auto& [address, word] : c.words)
        EXPECT_EQ(wordText(converter, WRITE, address), word) << address;
}

std::vector<std::pair<CascadeConverter::FileFormat, WordFileCase>> handMadeWordFiles()
{
    constexpr int OK = CascadeConverter::FILE_SUCCESS;
    constexpr int MALFORMED = CascadeConverter::FILE_MALFORMED;
    constexpr int TOO_WIDE = CascadeConverter::FILE_WORD_TOO_WIDE;
    constexpr int BEYOND = CascadeConverter::FILE_BEYOND_MEMORY;
    // The 04 record with data 00 01 adds 0x10000, so the record at 2 lands on word 0x10002; the 02
    // record with the same data adds 16, so the record at 1 lands on word 17. Some of the accepted
    // files have no end record: the converter does not insist on one. 0x1000 needs 13 bits and is
    // too wide for 12. Two bytes from word 3 on reach word 4, one past a depth of 4.
    const std::vector<WordFileCase> hexw = {
        {"one_word_a_record", ihex(0, 0, {0xDE, 0xAD, 0xBE, 0xEF}) + ihex(1, 0, {0, 0, 0, 1}) + ihexEnd(), 4, 32, OK, {},
         {{0, "DEADBEEF"}, {1, "00000001"}, {2, "00000000"}}},
        {"words_of_a_record_and_a_12_bit_width", ihex(2, 0, {0x0A, 0xBC, 0x00, 0x01}), 4, 12, OK, {},
         {{2, "ABC"}, {3, "001"}}},
        {"04_counts_words", ihex(0, 4, {0, 1}) + ihex(2, 0, {0x5A}) + ihexEnd(), 0x10004, 8, OK, {}, {{0x10002, "5A"}}},
        {"02_counts_segments_of_16_words", ihex(0, 2, {0, 1}) + ihex(1, 0, {0x5A}), 20, 8, OK, {}, {{17, "5A"}}},
        {"no_whole_word", ihex(0, 0, {1, 2, 3, 4}) + ihex(1, 0, {1, 2, 3}), 4, 32, MALFORMED,
         "line 2: the data record holds 3 bytes, no whole number of words of 32 bits (4 bytes each)", {}},
        {"bits_above_the_width", ihex(0, 0, {0x10, 0x00}), 4, 12, TOO_WIDE,
         "line 1: the word at word address 0x0 does not fit the port's 12 bits", {}},
        {"beyond_the_memory", ihex(3, 0, {1, 2}), 4, 8, BEYOND,
         "line 1: data at word address @4 lies beyond the memory of 4 words of 8 bits", {}},
        {"bad_checksum", ":0100000001FF\n", 4, 8, MALFORMED, "line 1: bad checksum 0xFF, 0xFE expected", {}},
    };
    // "@2" moves to word 2 and the words after it follow on, so the first case fills 0, 2, 3 and 4
    // and leaves 5 at zero. Width is judged by value, not by digits: eighty digits with 1010 at
    // the end fit 33 bits. In a line with several wrong characters the first is reported, the "x"
    // before the "2" and the "/". The last two cases put the surplus bit beyond the two bytes of a
    // 12-bit word, at bit 24, and inside its top byte, at bit 12.
    const std::vector<WordFileCase> memb = {
        {"binary_words_comments_and_addresses",
         "/* $readmemb */ 0000_0010 // two\n@2 11111111\n1\n00000000000000000001\n", 8, 8, OK, {},
         {{0, "02"}, {2, "FF"}, {3, "01"}, {4, "01"}, {5, "00"}}},
        {"width_7", "1010101\n0000001\n", 2, 7, OK, {}, {{0, "55"}, {1, "01"}}},
        {"hexadecimal_digit", "0101\n0102\n", 4, 4, MALFORMED, "line 2: '2' is not a binary digit", {}},
        {"unknown_digit", "01x1\n", 4, 4, MALFORMED, "line 1: 'x' (an unknown value) cannot be stored in a RAM image", {}},
        {"word_too_wide", "1111\n10000\n", 4, 4, TOO_WIDE, "line 2: the word at word address @1 does not fit the port's 4 bits", {}},
        // Long words, read eight digits at a time: a comment right after one, a '_', leading zeros past the width.
        {"long_words",
         "100000000000000000000000000000001//a\n0000000000000000_000000000000000011/*b*/\n"
             + std::string(76, '0') + "1010\t1\n",
         4, 33, OK, {}, {{0, "100000001"}, {1, "000000003"}, {2, "00000000A"}, {3, "000000001"}}},
        {"bad_digits_in_a_long_word", "0000000000000000\n0000000x00000002/00000000\n", 4, 12, MALFORMED,
         "line 2: 'x' (an unknown value) cannot be stored in a RAM image", {}},
        {"slash_in_a_long_word", "00000000/0000000\n", 4, 12, MALFORMED, "line 1: '/' is not a binary digit", {}},
        {"one_past_the_width_bytes", "1" + std::string(24, '0') + "\n", 4, 12, TOO_WIDE,
         "line 1: the word at word address @0 does not fit the port's 12 bits", {}},
        {"one_past_the_width_in_its_top_byte", "0001000000000000\n", 4, 12, TOO_WIDE,
         "line 1: the word at word address @0 does not fit the port's 12 bits", {}},
    };
    // Both tables go through one test, so each case is paired with the format it is to be read as.
    std::vector<std::pair<CascadeConverter::FileFormat, WordFileCase>> cases;
    for (const WordFileCase& c : hexw)
        cases.emplace_back(HEXW, c);
    for (const WordFileCase& c : memb)
        cases.emplace_back(MEMB, c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WordFormats, HandMadeWordFile, ::testing::ValuesIn(handMadeWordFiles()),
                         [](const auto& testInfo) {
                             // The prefix keeps the names unique should both tables use the same
                             // one.
                             return std::string(testInfo.param.first == HEXW ? "hexw_" : "memb_")
                                    + testInfo.param.second.name;
                         });

TEST(BinaryVerilogMemory, HasOneWordPerLineOfExactlyTheWidthInBinaryDigits)
{
    CascadeConverter converter = makeConverter(3, 12, 3, 12);
    // 0x0ABC gives 101010111100 and 0x0801 gives 100000000001. Word 1, which is not set, still has
    // its line of twelve zeros, as the position in the file is what tells a word's address.
    setWord(converter, WRITE, 0, {0xBC, 0x0A});
    setWord(converter, WRITE, 2, {0x01, 0x08});
    EXPECT_EQ(written(converter, WRITE, MEMB), "101010111100\n000000000000\n100000000001\n");
}

// A file, the format it is read as and the format expected as a suggestion. UNKNOWN_FORMAT in the
// first role names no format; in the second it means that nothing is suggested.
struct LikelyCase {
    const char* name;
    std::string text;
    std::uint32_t width;
    CascadeConverter::FileFormat read;
    CascadeConverter::FileFormat likely;
};

// A .mem whose words are all the port's width of 0s and 1s, more digits than hexadecimal needs,
// is likely binary; read as binary it is not told again.
TEST(LikelyFormat, IsToldAfterAReadOnlyWhereTheWordsLeaveLittleDoubt)
{
    // The files read without an error, which is why a hint is needed: "00000010" fits 8 bits as
    // hexadecimal 0x10, but is 2 in binary. One word of seven digits or one digit "2" is enough to
    // withhold the suggestion, and with a width of 1 the digits cannot tell the two formats apart.
    const std::vector<LikelyCase> cases = {
        {"binary_words", "00000010\n0000_0001 // c\n", 8, CascadeConverter::VERILOG_MEM, MEMB},
        {"four_bits", "0001\n0000\n", 4, CascadeConverter::UNKNOWN_FORMAT, MEMB},
        {"width_1_needs_one_digit_either_way", "1\n0\n", 1, CascadeConverter::VERILOG_MEM, CascadeConverter::UNKNOWN_FORMAT},
        {"a_word_of_fewer_digits", "00000010\n0000001\n", 8, CascadeConverter::VERILOG_MEM,
         CascadeConverter::UNKNOWN_FORMAT},
        {"a_hexadecimal_digit", "00000010\n00000012\n", 32, CascadeConverter::VERILOG_MEM,
         CascadeConverter::UNKNOWN_FORMAT},
        {"no_words", "// none\n", 8, CascadeConverter::VERILOG_MEM, CascadeConverter::UNKNOWN_FORMAT},
        {"read_as_binary", "00000010\n", 8, MEMB, CascadeConverter::UNKNOWN_FORMAT},
    };
    for (const LikelyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        CascadeConverter converter = makeConverter(4, c.width, 4, c.width);
        ASSERT_EQ(converter.readAll({dir.write("in.mem", c.text), c.read}, WRITE), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        EXPECT_EQ(CascadeConverter::getLastFileStatus().likelyFormat, c.likely);
    }
}

// A refused file is offered another format only where it reads as that one and its content
// leaves little doubt: one word a record at consecutive word addresses, binary words.
TEST(LikelyFormat, OfARefusedFileIsTheOneItReadsAsWithoutDoubt)
{
    // As byte addresses, four-byte records at 0 and 1 would overlap; as word addresses they are
    // neighbours. Two words in a record, or the order 0, 2, 1, take that certainty away. "0010" is
    // 0x10 in hexadecimal, five bits for a port of 4, but 2 in binary. "01111" has one digit more
    // than the port has bits, so nothing is suggested there.
    const std::vector<LikelyCase> cases = {
        {"one_word_a_record", ihex(0, 0, {1, 2, 3, 4}) + ihex(1, 0, {5, 6, 7, 8}) + ihexEnd(), 32,
         CascadeConverter::UNKNOWN_FORMAT, HEXW},
        {"named_intel_hex", ihex(0, 0, {1, 2, 3, 4}) + ihex(1, 0, {5, 6, 7, 8}), 32, CascadeConverter::INTEL_HEX, HEXW},
        {"two_words_a_record", ihex(0, 0, {1, 2, 3, 4, 5, 6, 7, 8}) + ihex(1, 0, {5, 6, 7, 8}), 32,
         CascadeConverter::UNKNOWN_FORMAT, CascadeConverter::UNKNOWN_FORMAT},
        {"a_gap", ihex(0, 0, {1, 2, 3, 4}) + ihex(2, 0, {5, 6, 7, 8}) + ihex(1, 0, {5, 6, 7, 8}), 32,
         CascadeConverter::UNKNOWN_FORMAT, CascadeConverter::UNKNOWN_FORMAT},
        {"binary_words_too_wide_as_hexadecimal", "0010\n0111\n", 4, CascadeConverter::UNKNOWN_FORMAT, MEMB},
        {"too_wide_either_way", "0010\n01111\n", 4, CascadeConverter::UNKNOWN_FORMAT, CascadeConverter::UNKNOWN_FORMAT},
    };
    for (const LikelyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const CascadeConverter converter = makeConverter(4, c.width, 4, c.width);
        const CascadeConverter::InputFileDescriptionStruct input{dir.write("in", c.text), c.read};
        // The refused read runs on a copy, so the converter given to likelyFormatOfRefused has not
        // been through it.
        CascadeConverter reader = converter;
        ASSERT_NE(reader.readAll(input, WRITE), CascadeConverter::FILE_SUCCESS);
        // Copied at once, since the last status belongs to the class and not to one converter:
        // work done on another object could replace it.
        const CascadeConverter::FileStatusInfo refusal = CascadeConverter::getLastFileStatus();
        EXPECT_EQ(OrvaneCascade::likelyFormatOfRefused(converter, WRITE, input), c.likely);
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, refusal.text) << "the refusal stays the last status";
    }
}

} // namespace
} // namespace ContentFileTest
