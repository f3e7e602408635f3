// Memory initialisation files (MIF): what the reader takes (header in any order, comments,
// entries, ranges and patterns, every radix, signed decimal), what it refuses with its line,
// leaving the memory as it was, and the writer's exact text.

#include "ContentFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;
constexpr auto MIF = CascadeConverter::MIF;

// The ceil(width / 4) digits of a word that holds the hexadecimal digits text, zeros before.
std::string hexWord(std::uint32_t width, const std::string& text)
{
    const std::size_t digits = (width + 3) / 4;
    return std::string(digits - std::min(digits, text.size()), '0') + text;
}

std::string header(std::uint32_t width, std::uint32_t depth, const char* addressRadix = "HEX",
                   const char* dataRadix = "HEX")
{
    return "WIDTH=" + std::to_string(width) + ";\nDEPTH=" + std::to_string(depth) + ";\nADDRESS_RADIX=" + addressRadix
           + ";\nDATA_RADIX=" + dataRadix + ";\nCONTENT BEGIN\n";
}

struct AcceptedCase {
    const char* name;
    std::string text;
    std::map<std::uint32_t, std::string> expected; // address: hexadecimal word; the rest stays default
    std::uint32_t width = 8;
    std::uint32_t depth = 16;
};

void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<AcceptedCase>& acceptedCases()
{
    static const std::vector<AcceptedCase> cases = {
        {"header_in_any_order_and_case_with_comments_entries_ranges_and_patterns",
         "-- made by hand\n"
         "data_radix = hex; Width=8;\n"
         "% a comment\n  across lines: WIDTH=9; %\n"
         "DEPTH = 16; address_radix = HEX;\n"
         "content\nbegin\n"
         "0 : AA;\n"
         "1 : 01 02\n 03; -- consecutive words\n"
         "[5..7] : 5a;\n"
         "[8..0C] : 1 2;\n"
         "End;\n"
         "0 : FF; what follows END; is not read\n",
         {{0, "AA"}, {1, "01"}, {2, "02"}, {3, "03"}, {5, "5A"}, {6, "5A"}, {7, "5A"}, {8, "01"}, {9, "02"}, {10, "01"},
          {11, "02"}, {12, "01"}}},
        {"dec_words_are_signed_at_width_and_the_same_value_may_come_twice",
         header(8, 4, "DEC", "DEC") + "0 : -1; 1 : -128; 2 : 127; 3 : 255; 3 : -1;\nEND;\n",
         {{0, "FF"}, {1, "80"}, {2, "7F"}, {3, "FF"}}},
        {"uns_words_are_unsigned", header(8, 16, "UNS", "UNS") + "10 : 200;\nEND;\n", {{10, "C8"}}},
        {"octal_addresses_and_binary_words", header(8, 16, "OCT", "BIN") + "17 : 10100101;\n[2..3] : 1;\nEND;\n",
         {{15, "A5"}, {2, "01"}, {3, "01"}}},
        {"octal_words_across_bytes", header(9, 4, "HEX", "OCT") + "0 : 777; 1 : 252; 2 : 0001;\nEND;\n",
         {{0, "1FF"}, {1, "0AA"}, {2, "001"}},
         9,
         4},
        {"srec_cat_layout_in_crlf", "-- srec_cat\r\nDEPTH = 4;\r\nWIDTH = 8;\r\nADDRESS_RADIX = HEX;\r\nDATA_RADIX = HEX;\r\n"
                                    "CONTENT BEGIN\r\n0000: 00 01 02 03;\r\nEND;\r\n",
         {{0, "00"}, {1, "01"}, {2, "02"}, {3, "03"}}},
        {"decimal_words_of_576_bits_are_read_exactly",
         header(576, 4, "HEX", "UNS")
             + "0 : 123665200736552267030251260509823595017565674550605919957031528046448612553265933585158200530621522"
               "494798835713008069669675682517153375604983773077550946583958303386074349569;\nEND;\n",
         {{0, "8" + std::string(142, '0') + "1"}},
         576,
         4},
        {"negative_decimal_at_an_odd_width", header(33, 4, "HEX", "DEC") + "1 : -4294967296; 2 : -1;\nEND;\n",
         {{1, "100000000"}, {2, "1FFFFFFFF"}},
         33,
         4},
        {"a_line_longer_than_the_reader_holds_at_once",
         [] {
             std::string text = header(8, 65536) + "0 :";
             for (int i = 0; i < 65536; ++i)
                 text += i % 1000 == 999 ? " % a comment % 0F" : i % 2 == 0 ? " 5A" : " 0F";
             return text + ";\nEND;\n";
         }(),
         [] {
             std::map<std::uint32_t, std::string> words;
             for (std::uint32_t a = 0; a < 65536; ++a)
                 words[a] = a % 1000 != 999 && a % 2 == 0 ? "5A" : "0F";
             return words;
         }(),
         8,
         65536},
    };
    return cases;
}

class AcceptedMif : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedMif, GivesEachWordAtItsAddressAndLeavesTheRestDefault)
{
    const AcceptedCase& c = GetParam();
    ScratchDir dir;
    CascadeConverter converter = makeConverter(c.depth, c.width, c.depth, c.width);
    converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xE, c.width), WRITE);
    ASSERT_EQ(converter.readAll({dir.write("in.mif", c.text), MIF}, WRITE), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    for (std::uint32_t a = 0; a < c.depth; ++a) {
        const auto found = c.expected.find(a);
        ASSERT_EQ(wordText(converter, WRITE, a), hexWord(c.width, found == c.expected.end() ? "E" : found->second))
            << "address " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Mif, AcceptedMif, ::testing::ValuesIn(acceptedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct RejectedCase {
    const char* name;
    std::string text;
    int status;
    std::uint64_t line;
    std::string says; // the message after the file and line
};

void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<RejectedCase>& rejectedCases()
{
    using C = CascadeConverter;
    const std::string h = header(8, 16);
    static const std::vector<RejectedCase> cases = {
        {"width_other_than_the_ports", header(16, 16) + "END;\n", C::FILE_WORD_TOO_WIDE, 5,
         "the file's memory of 16 words of 16 bits does not fit the memory of 16 words of 8 bits: WIDTH must be the "
         "port's width and DEPTH at most its depth"},
        {"narrower_width", header(4, 16) + "END;\n", C::FILE_MALFORMED, 5,
         "the file's memory of 16 words of 4 bits does not fit the memory of 16 words of 8 bits: WIDTH must be the "
         "port's width and DEPTH at most its depth"},
        {"depth_beyond_the_ports", header(8, 17) + "END;\n", C::FILE_BEYOND_MEMORY, 5,
         "the file's memory of 17 words of 8 bits does not fit the memory of 16 words of 8 bits: WIDTH must be the "
         "port's width and DEPTH at most its depth"},
        {"radix_missing", "WIDTH=8; DEPTH=16;\nADDRESS_RADIX=HEX;\nCONTENT BEGIN\n0 : 1;\nEND;\n", C::FILE_MALFORMED, 3,
         "CONTENT BEGIN comes before DATA_RADIX: the header gives WIDTH, DEPTH, ADDRESS_RADIX and DATA_RADIX"},
        {"address_past_depth", header(8, 4) + "0 : 1;\n4 : 1;\nEND;\n", C::FILE_BEYOND_MEMORY, 7,
         "the address '4' lies past DEPTH = 4"},
        {"consecutive_words_past_depth", header(8, 4) + "2 : 1\n2 3;\nEND;\n", C::FILE_BEYOND_MEMORY, 7,
         "the word '3' at 4 lies past DEPTH = 4"},
        {"word_too_wide", h + "0 : 100;\nEND;\n", C::FILE_WORD_TOO_WIDE, 6, "the word '100' at 0 does not fit WIDTH = 8"},
        {"octal_word_too_wide", header(8, 16, "HEX", "OCT") + "0 : 377;\n1 : 400;\nEND;\n", C::FILE_WORD_TOO_WIDE, 7,
         "the word '400' at 1 does not fit WIDTH = 8"},
        {"signed_word_below_its_range", header(8, 16, "HEX", "DEC") + "0 : -129;\nEND;\n", C::FILE_WORD_TOO_WIDE, 6,
         "the word '-129' at 0 does not fit WIDTH = 8"},
        // Named in the file's own address radix.
        {"two_values_for_one_address", h + "0 : 1;\n[0..1] : 2;\nEND;\n", C::FILE_MALFORMED, 7,
         "two different values for address 0"},
        {"two_values_for_one_decimal_address", header(8, 16, "DEC", "HEX") + "12 : 1;\n[11..12] : 2;\nEND;\n",
         C::FILE_MALFORMED, 7, "two different values for address 12"},
        {"not_a_digit_of_the_radix", h + "0 : 1G;\nEND;\n", C::FILE_MALFORMED, 6,
         "'1G' is no word of DATA_RADIX = HEX: 'G' is not one of its digits"},
        {"minus_in_an_unsigned_radix", header(8, 16, "HEX", "UNS") + "0 : -1;\nEND;\n", C::FILE_MALFORMED, 6,
         "'-1' is no word of DATA_RADIX = UNS: '-' is not one of its digits"},
        {"colon_missing", h + "0 1;\nEND;\n", C::FILE_MALFORMED, 6, "'1' where ':' was expected"},
        {"range_without_its_dots", h + "[0.1] : 1;\nEND;\n", C::FILE_MALFORMED, 6, "'.' where '..' was expected"},
        {"range_that_ends_before_it_starts", h + "[5..2] : 1;\nEND;\n", C::FILE_MALFORMED, 6,
         "the range [5..2] ends before it starts"},
        {"more_words_than_the_range_holds", h + "[0..1] : 1 2 3;\nEND;\n", C::FILE_BEYOND_MEMORY, 6,
         "more words than the range [0..1] holds"},
        {"entry_without_words", h + "3 : ;\nEND;\n", C::FILE_MALFORMED, 6, "the entry at 3 gives no word"},
        {"file_ends_before_end", h + "0 : 1;\n", C::FILE_MALFORMED, 6,
         "the file ends before END; where an address, '[' or END was expected"},
        {"file_ends_inside_an_entry", h + "0 : 1", C::FILE_MALFORMED, 6,
         "the file ends before END; where a word or ';' was expected"},
        {"comment_never_closed", "WIDTH=8;\n\n% DEPTH=16;\nCONTENT BEGIN\n", C::FILE_MALFORMED, 3,
         "the '%' comment that opens here is never closed"},
        {"file_ends_in_the_header", "WIDTH=8;\nDEPTH=16;\n", C::FILE_MALFORMED, 2,
         "the file ends before CONTENT BEGIN and its entries"},
        {"unknown_header_statement", "LENGTH = 3;\n", C::FILE_MALFORMED, 1,
         "'LENGTH' where WIDTH, DEPTH, ADDRESS_RADIX, DATA_RADIX or CONTENT was expected"},
        {"unknown_radix", "DATA_RADIX = HEXA;\n", C::FILE_MALFORMED, 1,
         "'HEXA' is no radix: DATA_RADIX is BIN, OCT, DEC, HEX or UNS"},
        {"width_given_twice", "WIDTH = 8;\nWIDTH = 9;\n", C::FILE_MALFORMED, 2, "WIDTH is given twice, with different values"},
        {"width_of_zero", "WIDTH = 0;\n", C::FILE_MALFORMED, 1, "WIDTH = '0' is not within 1 to 576"},
        {"character_of_no_token", h + "0 : 1 # 2;\nEND;\n", C::FILE_MALFORMED, 6, "'#' where a word or ';' was expected"},
        {"end_without_its_semicolon", h + "END\n", C::FILE_MALFORMED, 6,
         "the file ends before END; where ';' after END was expected"},
    };
    return cases;
}

class RejectedMif : public ::testing::TestWithParam<RejectedCase> {};

// On a memory with content (read into a copy) and on an empty one (read in place): neither changes.
TEST_P(RejectedMif, IsReportedWithItsLineAndChangesNothing)
{
    const RejectedCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in.mif", c.text);
    for (const bool withContent : {true, false}) {
        SCOPED_TRACE(withContent ? "memory with content" : "empty memory");
        CascadeConverter converter = makeConverter(16, 8, 16, 8);
        if (withContent)
            setWord(converter, WRITE, 3, {0x77});
        EXPECT_EQ(converter.readAll({path, MIF}, WRITE), c.status);
        const auto& status = CascadeConverter::getLastFileStatus();
        EXPECT_EQ(status.text, path + ", line " + std::to_string(c.line) + ": " + c.says);
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0x5, 8), WRITE);
        std::vector<std::string> expected(16, "05");
        if (withContent)
            expected[3] = "77";
        EXPECT_EQ(allWords(converter, WRITE), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Mif, RejectedMif, ::testing::ValuesIn(rejectedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(MifWrite, GivesThePortsShapeInHexadecimalAndARunOfOneWordAsOneRange)
{
    CascadeConverter converter = makeConverter(8, 12, 8, 12);
    for (const auto& [address, bytes] : std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>{
             {0, {0xBC, 0x0A}}, {1, {5, 0}}, {2, {5, 0}}, {3, {5, 0}}, {4, {0xBC, 0x0A}}})
        setWord(converter, WRITE, address, bytes);
    ScratchDir dir;
    ASSERT_EQ(converter.writeAll({dir.directory(), "out", "mif", MIF}, WRITE), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(readText(dir.path("out.mif")), "WIDTH=12;\nDEPTH=8;\n\nADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\n\nCONTENT BEGIN\n"
                                             "\t0 : ABC;\n\t[1..3] : 005;\n\t4 : ABC;\n\t[5..7] : 000;\nEND;\n");
}

} // namespace
} // namespace ContentFileTest
