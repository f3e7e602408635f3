// Reading content files into a converter: what each reader accepts, where each address
// lands, what it rejects (with the line), and that a rejected file changes nothing.

#include "CodecPaths.h"
#include "ContentFileSummary.h"
#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "OrvaneTestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace ContentFileTest {
namespace {

// Both names are ports onto one memory, which may be cut into words of different width. A file
// read through one port can therefore be checked through the other, as the 8-bit and 32-bit test
// further down does.
constexpr auto WRITE = CascadeConverter::WRITE_PORT;
constexpr auto READ = CascadeConverter::READ_PORT;

// A run of consecutive bytes: bytes[i] is expected at address + i.
struct Placed {
    std::uint64_t address;
    Bytes bytes;
};

// The text goes to disk as it stands, so a row controls its own line ends and any junk after the
// end record. The name becomes part of the GoogleTest test name, so it has to be unique in the
// table and may hold letters, digits and underscores.
struct AcceptedCase {
    const char* name;
    std::string text;
    std::vector<Placed> expected; // bytes of the 8-bit write port; every other word reads the default
};

// 192 KiB, so that addresses past 64 KiB fit; 8-bit words are the file's bytes.
constexpr std::uint32_t kDepth = 3 * 65536;

// The write port has 196608 words of 8 bits and the read port 49152 words of 32 bits, which is the
// same number of bits. The default 0xEE makes a word that was never written differ from one that a
// file set to 0.
CascadeConverter wideMemory()
{
    CascadeConverter converter = makeConverter(kDepth, 8, kDepth / 4, 32);
    converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xEE, 8), WRITE);
    return converter;
}

// This lowers each letter, the S of an S record included. A row that wants lower-case digits
// behind a valid S1 has to cut the first two characters off and put "S1" back itself.
std::string lowerCase(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The line with its LF replaced by another ending.
std::string endedBy(std::string line, const std::string& ending)
{
    // Exactly one character is dropped, so the line must be non-empty and end in a single LF.
    // Passing a line that already ends in CR LF would leave the CR in place.
    line.pop_back();
    return line + ending;
}

// The sixteen bytes run from 0x40 to 0x4F. At offset 0xFFF8 the first eight end at 0xFFFF and the
// other eight, from 0x48 on, show whether the reader carries on past 64 KiB or wraps.
std::string sixteen(std::uint16_t offset)
{
    return ihex(offset, 0, counting(16, 0x40));
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<AcceptedCase>& acceptedCases()
{
    // Address examples: an 04 record with 0x0001 gives 0x10000 + 0xFFF8 = 0x1FFF8, and the next
    // bytes run on to 0x20007. An 02 record with 0x1000 gives 0x1000 * 16 = 0x10000, hence the
    // same start, but the offset wraps after 0xFFFF, so the ninth byte lands at 0x10000. When both
    // kinds occur the later one replaces the earlier instead of adding to it: 0x20000 followed by
    // segment 0x10000 puts offset 0x10 at 0x10010, not at 0x30010.
    static const std::vector<AcceptedCase> cases = {
        {"plain", ihex(0, 0, {1, 2, 3}) + ihexEnd(), {{0, {1, 2, 3}}}},
        {"crlf_and_lower_case_digits", endedBy(lowerCase(ihex(0x10, 0, {0x01, 0xAB, 0xCD})), "\r\n") + lowerCase(ihexEnd()),
         {{0x10, {0x01, 0xAB, 0xCD}}}},
        {"cr_line_ends", endedBy(ihex(0, 0, {9}), "\r") + endedBy(ihex(1, 0, {8}), "\r") + endedBy(ihexEnd(), "\r"),
         {{0, {9, 8}}}},
        {"blank_lines_and_trailing_blanks", "\n\n" + endedBy(ihex(4, 0, {7}), " \t \r\n") + "\n \n" + ihexEnd(),
         {{4, {7}}}},
        {"missing_end_record_and_final_line_end", ihex(2, 0, {5, 6}).substr(0, 15), {{2, {5, 6}}}},
        {"zero_length_data_and_the_same_bytes_twice",
         ihex(0, 0, {}) + ihex(0, 0, {1, 2}) + ihex(1, 0, {2, 3}) + ihexEnd(), {{0, {1, 2, 3}}}},
        {"start_address_records_ignored",
         ihex(0, 3, {0x12, 0x34, 0x56, 0x78}) + ihex(0, 5, {0, 0, 1, 0}) + ihex(8, 0, {8}) + ihexEnd(),
         {{8, {8}}}},
        {"end_record_with_address_and_anything_after_it",
         ihex(0, 0, {1}) + ihex(0x00AA, 1) + "not a record\n" + ihex(1, 0, {2}) + "\x1A", {{0, {1}}}},
        {"ctrl_z_ends_the_file", ihex(0, 0, {1}) + "\x1A" + "junk", {{0, {1}}}},
        {"no_data_is_an_empty_memory", ihexEnd(), {}},
        {"record_of_255_bytes", ihex(0x100, 0, counting(255)) + ihexEnd(), {{0x100, counting(255)}}},
        {"no_extended_address_continues_past_FFFF", sixteen(0xFFF8), {{0xFFF8, counting(16, 0x40)}}},
        {"04_continues_linearly_across_64KiB", ihex(0, 4, {0x00, 0x01}) + sixteen(0xFFF8),
         {{0x1FFF8, counting(16, 0x40)}}},
        {"02_wraps_inside_its_segment", ihex(0, 2, {0x10, 0x00}) + sixteen(0xFFF8),
         {{0x1FFF8, counting(8, 0x40)}, {0x10000, counting(8, 0x48)}}},
        {"02_after_04_replaces_it", ihex(0, 4, {0x00, 0x02}) + ihex(0, 2, {0x10, 0x00}) + ihex(0x10, 0, {0xAA}),
         {{0x10010, {0xAA}}}},
        {"04_after_02_replaces_it", ihex(0, 2, {0x10, 0x00}) + ihex(0, 4, {0x00, 0x02}) + ihex(0x10, 0, {0xBB}),
         {{0x20010, {0xBB}}}},
        {"s_records_of_every_kind",
         srec('0', 0, {'h', 'i'}) + srec('1', 0x0010, {1, 2}) + srec('2', 0x012345, {3}) + srec('3', 0x00023456, {4})
             + srec('5', 3) + srec('9', 0),
         {{0x10, {1, 2}}, {0x12345, {3}}, {0x23456, {4}}}},
        {"s1_continues_past_FFFF_and_lower_case_digits", "S1" + lowerCase(srec('1', 0xFFF8, counting(16, 0x40)).substr(2)),
         {{0xFFF8, counting(16, 0x40)}}},
        {"s_records_without_end_and_s8_end", srec('2', 0x000100, {7}) + srec('8', 0x000100), {{0x100, {7}}}},
        {"s7_end_with_start_address_then_junk", srec('3', 0x10, {7}) + srec('7', 0x1234) + "junk\n", {{0x10, {7}}}},
        {"s6_count", srec('1', 0, {1}) + srec('1', 1, {2}) + srec('6', 2), {{0, {1, 2}}}},
        {"s5_count_in_the_four_bytes_srec_cat_writes_after_s3_records",
         srec('3', 0, {1}) + srec('3', 1, {2}) + srec('3', 2, {3}) + "S50500000003F7\n", {{0, {1, 2, 3}}}},
        {"s5_count_in_three_bytes", srec('2', 0, {1}) + srec('5', 0, {1}), {{0, {1}}}},
        {"s6_count_in_four_bytes", srec('3', 0, {1}) + srec('6', 0, {1}), {{0, {1}}}},
        {"mem_words_addresses_and_comments", "// header\n@10 AA bb\n\nCC // c\n@0\n1_1\n", {{0x10, {0xAA, 0xBB, 0xCC}}, {0, {0x11}}}},
        {"large_file_in_crlf_without_final_line_end", [] {
             std::string text;
             // Each 16-byte data record gets its own 04 record in front, since the offset field
             // holds just the low 16 bits of the address. At offset 0x10010 the pair carries upper
             // half 0x0001 and offset 0x0010. The 12288 pairs fill the whole memory, so no default
             // word is left.
             for (std::uint32_t offset = 0; offset < kDepth; offset += 16)
                 text += endedBy(ihex(0, 4, {0, static_cast<std::uint8_t>(offset >> 16)}), "\r\n")
                         + endedBy(ihex(offset & 0xFFFF, 0, counting(16, static_cast<std::uint8_t>(offset / 16))), "\r\n");
             // Cuts the CR LF of the last record, so the file ends directly after a checksum digit
             // and has no end record either.
             text.resize(text.size() - 2);
             return text;
         }(),
         {[] {
             Placed all{0, {}};
             for (std::uint32_t offset = 0; offset < kDepth; offset += 16) {
                 // The start value must follow the same formula as in the text above: record n
                 // starts with n modulo 256. Neighbouring records then differ, so one placed 16
                 // bytes too early or too late is noticed.
                 const Bytes record = counting(16, static_cast<std::uint8_t>(offset / 16));
                 all.bytes.insert(all.bytes.end(), record.begin(), record.end());
             }
             return all;
         }()}},
        {"large_file_in_cr", [] {
             std::string text;
             // The loop stops at 64 KiB, so each offset fits the 16-bit field and no 04 record is
             // needed. The result is 16384 short lines separated by a lone CR, and the upper two
             // thirds of the memory must keep the default.
             for (std::uint32_t offset = 0; offset < 0x10000; offset += 4)
                 text += endedBy(ihex(static_cast<std::uint16_t>(offset), 0, {1, 2, 3, 4}), "\r");
             return text;
         }(),
         {[] {
             Placed all{0, {}};
             for (std::uint32_t offset = 0; offset < 0x10000; offset += 4)
                 all.bytes.insert(all.bytes.end(), {1, 2, 3, 4});
             return all;
         }()}},
        {"mem_blank_separators_and_leading_zeros", "  01\t02 \r\n0003\n", {{0, {1, 2, 3}}}},
        // As srec_cat opens its files, and between words, across lines, around other markers.
        {"mem_block_comments", "/* http://srecord.sourceforge.net/ */\n@2 AA/*x*/BB /* a\n\n b */ CC\n"
                               "/* // */ D_D // /* no opening here\n/*/ still open */ EE /**/FF/***/\n",
         {{2, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}}},
    };
    return cases;
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failure would show the parameter as a dump of its raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcceptedFile : public ::testing::TestWithParam<AcceptedCase> {};

// The expected runs are flattened into one map from address to byte, and then the whole memory is
// compared with it. A byte that lands in the wrong place fails twice over: its own address reads
// EE, and the wrong one no longer does. The format is passed as unknown, so each row also depends
// on detection picking the right reader.
TEST_P(AcceptedFile, PlacesEveryByteAtItsAddressAndLeavesTheRestDefault)
{
    const AcceptedCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    std::map<std::uint64_t, std::uint8_t> expected;
    // Where two runs of a row overlap, the later one wins in the map. The table avoids relying on
    // that.
    for (const Placed& placed : c.expected)
        for (std::size_t i = 0; i < placed.bytes.size(); ++i)
            expected[placed.address + i] = placed.bytes[i];
    // The converter is created inside the lambda, so what one codec path wrote cannot hide a
    // failure of the next. An ASSERT in here returns from the lambda, not from the test.
    forEachCodecPath([&](Path) {
        CascadeConverter converter = wideMemory();
        ASSERT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        // All 196608 addresses are visited, not just the expected ones. ASSERT instead of EXPECT
        // keeps a misplaced file from printing a failure for thousands of bytes.
        for (std::uint32_t a = 0; a < kDepth; ++a) {
            const auto found = expected.find(a);
            ASSERT_EQ(wordText(converter, WRITE, a), found == expected.end() ? "EE" : hexByte(found->second))
                << "byte address " << a;
        }
    });
}

// The generator names each test after its row, so a failing case can be selected with a filter by
// that name.
INSTANTIATE_TEST_SUITE_P(Readers, AcceptedFile, ::testing::ValuesIn(acceptedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Lines count from 1, and 0 means that the message names no line, as for the file of zero bytes.
// The width matters to the rows about words that are too wide: 12 and 13 bits leave unused bits in
// the second byte of a word.
struct RejectedCase {
    const char* name;
    std::string text;
    int status;
    std::uint64_t line;
    std::uint32_t width = 8; // of both ports, 64 words deep
};

const std::string kGood = ihex(0, 0, {1, 2});

// The line with the character at position replaced by c.
std::string withCharAt(std::string line, std::size_t position, char c)
{
    // at() throws for a position past the end, so a row with a wrong position fails loudly instead
    // of writing outside the string.
    line.at(position) = c;
    return line;
}

// The reported line is the one where the fault lies, which need not be where the reader stops. A
// comment that never closes is reported at the line that opens it, and a star and slash split by a
// line end do not close one.
const std::vector<RejectedCase>& rejectedCases()
{
    using C = CascadeConverter;
    static const std::vector<RejectedCase> cases = {
        {"bad_checksum", kGood + ":0200020001020A\n", C::FILE_MALFORMED, 2},
        {"bad_checksum_on_the_end_record", kGood + ":00000001FE\n", C::FILE_MALFORMED, 2},
        {"bad_checksum_on_s0", "S0030000FB\n" + srec('1', 0, {1}), C::FILE_MALFORMED, 1},
        {"bad_checksum_on_s9", srec('1', 0, {1}) + "S9030000FD\n", C::FILE_MALFORMED, 2},
        {"not_a_hex_digit", kGood + ":02000200G1020A\n", C::FILE_MALFORMED, 2},
        {"odd_number_of_digits", kGood + ":020002000102F\n", C::FILE_MALFORMED, 2},
        {"byte_count_larger_than_the_record", ":03000000010203F7\n:0300030001F9\n", C::FILE_MALFORMED, 2},
        {"byte_count_smaller_than_the_record", ":01000000010203F7\n", C::FILE_MALFORMED, 1},
        {"truncated_record", kGood + "\n:0200\n", C::FILE_MALFORMED, 3},
        {"truncated_file", kGood + kGood.substr(0, 9), C::FILE_MALFORMED, 2},
        {"unknown_record_type", kGood + ihex(0, 6, {1}), C::FILE_MALFORMED, 2},
        {"line_without_colon", kGood + "# comment\n", C::FILE_MALFORMED, 2},
        {"leading_blank", " " + kGood, C::FILE_MALFORMED, 1},
        {"two_values_for_one_address", kGood + ihex(1, 0, {3}), C::FILE_MALFORMED, 2},
        {"two_values_for_one_address_of_a_memory_given_whole",
         ihex(0, 0, counting(32)) + ihex(32, 0, counting(32, 32)) + ihex(5, 0, {5}) + ihex(6, 0, {0xAA}), C::FILE_MALFORMED, 4},
        {"02_of_wrong_length", ihex(0, 2, {0x10}), C::FILE_MALFORMED, 1},
        {"04_of_wrong_length", ihex(0, 4, {0, 0, 0}), C::FILE_MALFORMED, 1},
        {"04_with_address_field", kGood + ihex(0x0010, 4, {0, 0}), C::FILE_MALFORMED, 2},
        {"02_with_address_field", kGood + ihex(0x0010, 2, {0, 0}), C::FILE_MALFORMED, 2},
        {"03_with_address_field", kGood + ihex(0x0001, 3, {0, 0, 0, 0}), C::FILE_MALFORMED, 2},
        {"05_with_address_field", kGood + ihex(0x8000, 5, {0, 0, 0, 0}), C::FILE_MALFORMED, 2},
        {"s5_count_in_five_bytes", srec('1', 0, {1}) + srec('5', 0, {0, 0, 1}), C::FILE_MALFORMED, 2},
        {"end_record_carrying_data", kGood + ihex(0, 1, {0}), C::FILE_MALFORMED, 2},
        {"zero_byte_file", "", C::FILE_MALFORMED, 0},
        {"s_record_letter_in_lower_case", srec('1', 0, {1}) + lowerCase(srec('1', 1, {2})), C::FILE_MALFORMED, 2},
        {"s4_record", srec('1', 0, {1}) + "S403000000FC\n", C::FILE_MALFORMED, 2},
        {"s_record_byte_count_disagrees", "S1030000010AF1\n", C::FILE_MALFORMED, 1},
        {"s_record_byte_count_too_small_for_its_address", "S2030000FC\n", C::FILE_MALFORMED, 1},
        {"s5_count_differs", srec('1', 0, {1}) + srec('1', 1, {1}) + srec('5', 1), C::FILE_MALFORMED, 3},
        {"s9_with_extra_bytes", srec('1', 0, {1}) + srec('9', 0, {0}), C::FILE_MALFORMED, 2},
        {"mem_x_digit", "00\n0x\n", C::FILE_MALFORMED, 2},
        {"letter_after_F_in_a_long_record", kGood + withCharAt(ihex(0, 0, counting(40)), 30, 'G'), C::FILE_MALFORMED, 2},
        {"char_before_0_at_the_end_of_a_long_record", kGood + withCharAt(ihex(0, 0, counting(20)), 48, '/'),
         C::FILE_MALFORMED, 2},
        {"char_after_9_in_the_checksum_of_a_long_record", kGood + withCharAt(ihex(0, 0, counting(16)), 42, ':'),
         C::FILE_MALFORMED, 2},
        {"bad_checksum_on_a_long_record", kGood + withCharAt(ihex(0, 0, counting(24)), 20, 'F'), C::FILE_MALFORMED, 2},
        {"bad_checksum_on_a_long_s_record", srec('3', 0, counting(32)) + withCharAt(srec('3', 32, counting(32)), 40, 'F'),
         C::FILE_MALFORMED, 2},
        {"char_after_f_in_a_long_s_record", withCharAt(srec('1', 0, counting(33)), 61, 'g'), C::FILE_MALFORMED, 1},
        {"mem_two_values_for_one_address", "@1 AA\n@1 AB\n", C::FILE_MALFORMED, 2},
        {"mem_comment_never_closed", "01\n02 /* open\n03\n", C::FILE_MALFORMED, 2},
        {"mem_comment_closed_by_a_lone_star", "01 /* open *\n/ 03\n", C::FILE_MALFORMED, 1},
        {"data_beyond_the_memory", kGood + ihex(0x3F, 0, {1, 2}), C::FILE_BEYOND_MEMORY, 2},
        {"data_far_beyond_the_memory", ihex(0, 4, {0xFF, 0xFF}) + kGood, C::FILE_BEYOND_MEMORY, 2},
        {"mem_word_beyond_the_memory", "@3F 01 02\n", C::FILE_BEYOND_MEMORY, 1},
        {"word_too_wide", ihex(0, 0, {0xFF, 0x0F, 0xFF, 0x1F}), C::FILE_WORD_TOO_WIDE, 1, 12},
        {"mem_word_too_wide", "FF\n1FF\n", C::FILE_WORD_TOO_WIDE, 2},
        {"mem_word_too_wide_at_odd_width", "FFF\n2000\n", C::FILE_WORD_TOO_WIDE, 2, 13},
    };
    return cases;
}

void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RejectedFile : public ::testing::TestWithParam<RejectedCase> {};

// Run on a memory holding content (read into a copy) and on an empty one (read in place,
// erased on failure): neither may change, and no word may count as written.
TEST_P(RejectedFile, IsReportedWithItsLineAndChangesNothing)
{
    const RejectedCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    // Collects the message of each run, over the codec paths and both memory states, for the
    // comparison at the end.
    std::vector<std::string> texts;
    forEachCodecPath([&](Path) {
        for (const bool withContent : {true, false}) {
            SCOPED_TRACE(withContent ? "memory with content" : "empty memory");
            CascadeConverter converter = makeConverter(64, c.width, 64, c.width);
            // Word 3 lies outside the two bytes of the usual good record. In the row that fills
            // the whole memory, the file would turn it into 03 if the failed read were kept.
            if (withContent)
                setWord(converter, WRITE, 3, {0x77});
            ASSERT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), c.status)
                << CascadeConverter::getLastFileStatus().text;
            const auto& status = CascadeConverter::getLastFileStatus();
            EXPECT_EQ(status.status, c.status);
            EXPECT_EQ(status.line, c.line);
            // A fault without a line puts the colon straight after the path; otherwise ", line N"
            // comes between them. Just this prefix is compared here, as the wording has tests of
            // its own.
            const std::string where = c.line == 0 ? path + ": " : path + ", line " + std::to_string(c.line) + ": ";
            EXPECT_EQ(status.text.substr(0, where.size()), where) << status.text;
            texts.push_back(status.text);

            // The default is set after the read on purpose. Words not written take on the new
            // default, so a word that the refused file did write would stand out, even if it was
            // written with 0.
            converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0x5, c.width), WRITE);
            // Rounds up to whole hexadecimal digits: width 8 gives 2, 12 gives 3 and 13 gives 4,
            // so the default 5 reads 05, 005 and 0005.
            const std::size_t digits = (c.width + 3) / 4;
            std::vector<std::string> expected(64, std::string(digits - 1, '0') + "5");
            // The content from before must survive unchanged, padded to the same number of digits,
            // for example 077 at 12 bits.
            if (withContent)
                expected[3] = std::string(digits - 2, '0') + "77";
            EXPECT_EQ(allWords(converter, WRITE), expected);
        }
    });
    EXPECT_EQ(std::count(texts.begin(), texts.end(), texts.front()), static_cast<long>(texts.size()))
        << "the fast and the portable path must tell the same fault";
}

INSTANTIATE_TEST_SUITE_P(Readers, RejectedFile, ::testing::ValuesIn(rejectedCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Both record formats check a record's frame in one place, so that a fault of the frame
// reads the same in either.
TEST(ContentFileRead, FrameFaultsReadAlikeInBothRecordFormats)
{
    // The line is given without its line end and the message without the path and line number, as
    // both are the same for all rows.
    struct Case {
        std::string line;
        std::string message;
    };
    // How the digit counts come about: an Intel-Hex count covers the data alone, so count,
    // address, type and checksum add 5 bytes, and 0x02 needs (2 + 5) * 2 = 14 digits. An S count
    // covers address, data and checksum, so 0x05 needs (5 + 1) * 2 = 12. S2 has three address
    // bytes and a checksum, which makes a count of 3 too small. Checksums: 02 + 01 + 0A = 0D has
    // the two's complement F3; for the S record, 04 + 01 = 05 has the one's complement FA.
    const std::vector<Case> cases = {
        {":0200000001F", "odd number of hexadecimal digits"},
        {"S10400000", "odd number of hexadecimal digits"},
        {":", "truncated record: no byte count after ':'"},
        {"S1", "truncated record: no byte count after 'S1'"},
        {":0200", "truncated record: the byte count 0x02 needs 14 digits after ':', the line has 4"},
        {"S1050000", "truncated record: the byte count 0x05 needs 12 digits after 'S1', the line has 6"},
        {":01000000010203F7", "the byte count 0x01 needs 12 digits after ':', the line has 16"},
        {"S1030000010AF1", "the byte count 0x03 needs 8 digits after 'S1', the line has 12"},
        {":01" + std::string(600, '0'), "the byte count 0x01 needs 12 digits after ':', the line has 602"},
        {"S103" + std::string(600, '0'), "the byte count 0x03 needs 8 digits after 'S1', the line has 602"},
        {"S2030000FC", "the byte count 0x03 is too small for an 'S2' record"},
        {":02000000010AF2", "bad checksum 0xF2, 0xF3 expected"},
        {"S104000001F0", "bad checksum 0xF0, 0xFA expected"},
        {":0100000G01FE", "'G' is not a hexadecimal digit"},
        {"S1040000g1FA", "'g' is not a hexadecimal digit"},
        {"S4030000FC", "unknown record type 'S4'"},
        {"S/030000FC", "unknown record type 'S/'"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CascadeConverter converter = makeConverter(16, 8, 16, 8);
        EXPECT_EQ(converter.readAll({dir.write("in", c.line + "\n"), CascadeConverter::UNKNOWN_FORMAT}, WRITE),
                  CascadeConverter::FILE_MALFORMED);
        // The full text is compared, so any rewording of these messages has to be made here too.
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, dir.path("in") + ", line 1: " + c.message);
    }
}

// The cases where peers read a file differently: the message says what the file holds.
TEST(ContentFileRead, RecordCasesTellWhatIsWrong)
{
    using C = CascadeConverter;
    // The message starts at "line N: ", because the same text is expected from a file, after its
    // path, and from a stream, which has none.
    struct Case {
        std::string text;
        int status;
        std::string message;
    };
    // When no format fits, the message quotes the first line that is not blank, without its
    // leading blanks. The quote stops before a control character, so "Hello" is all that is shown
    // of that row, and it is cut at 40 characters with "..." added. A line that starts with an
    // unprintable character gives its code instead. The literal "\x7F" "ELF" is split because a
    // hexadecimal escape would otherwise take in the E as a further digit.
    const std::vector<Case> cases = {
        {kGood + ihex(0x0010, 2, {0, 0}), C::FILE_MALFORMED,
         "line 2: the extended segment address record (02) has the address field 0x0010, not 0x0000"},
        {ihex(0x0001, 3, {0, 0, 0, 0}), C::FILE_MALFORMED,
         "line 1: the start segment address record (03) has the address field 0x0001, not 0x0000"},
        {ihex(0x8000, 5, {0, 0, 0, 0}), C::FILE_MALFORMED,
         "line 1: the start linear address record (05) has the address field 0x8000, not 0x0000"},
        {srec('1', 0, {1}) + srec('5', 0, {0, 2}), C::FILE_MALFORMED,
         "line 2: the S5 count 2 differs from the 1 data records before it"},
        {"00\n11\n0x\n", C::FILE_MALFORMED, "line 3: 'x' (an unknown value) cannot be stored in a RAM image"},
        // The first bad character of a word, though the digits are taken from its low end.
        {"0\x1bJ\n", C::FILE_MALFORMED, "line 1: the character 0x1B is not a hexadecimal digit"},
        {"@2 1X\n", C::FILE_MALFORMED, "line 1: 'X' (an unknown value) cannot be stored in a RAM image"},
        {"z0\n", C::FILE_MALFORMED, "line 1: 'z' (a high-impedance value) cannot be stored in a RAM image"},
        {"0Z\n", C::FILE_MALFORMED, "line 1: 'Z' (a high-impedance value) cannot be stored in a RAM image"},
        {"0G\n", C::FILE_MALFORMED, "line 1: 'G' is not a hexadecimal digit"},
        {"uuuuuuuu\n", C::FILE_UNKNOWN_FORMAT,
         "line 1: 'uuuuuuuu' is not the start of an Intel-Hex, Motorola-S, Verilog Memory, MIF or COE file"},
        {"\n  \n\f\n  # a comment\r\n", C::FILE_UNKNOWN_FORMAT,
         "line 4: '# a comment' is not the start of an Intel-Hex, Motorola-S, Verilog Memory, MIF or COE file"},
        {"\x7F" "ELF\x02\x01", C::FILE_UNKNOWN_FORMAT,
         "line 1: the character 0x7F is not the start of an Intel-Hex, Motorola-S, Verilog Memory, MIF or COE file"},
        {"Hello\x01 world\n", C::FILE_UNKNOWN_FORMAT,
         "line 1: 'Hello' is not the start of an Intel-Hex, Motorola-S, Verilog Memory, MIF or COE file"},
        {std::string(50, 'q') + "\n", C::FILE_UNKNOWN_FORMAT,
         "line 1: '" + std::string(40, 'q') + "...' is not the start of an Intel-Hex, Motorola-S, Verilog Memory, MIF or COE file"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CascadeConverter converter = makeConverter(16, 8, 16, 8);
        const std::string path = dir.write("in", c.text);
        EXPECT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), c.status);
        // The status describes the latest call, so the file's message has to be checked before the
        // validation below replaces it.
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, path + ", " + c.message);
        // The same content again as a stream, without a converter. Status and message must agree
        // with the file read, so both entry points have to judge these faults alike.
        std::istringstream in(c.text);
        EXPECT_EQ(CascadeConverter::validateInputFile(in), c.status);
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, c.message);
    }
}

// The base offered to a file whose data lie beyond the memory: the lowest address rounded down
// to the memory's size, where all of the data then fit and the base is neither 0 nor past 32 bits.
TEST(ContentFileRead, OfferedBaseTakesAllOfTheDataInFromAMultipleOfTheMemorysSize)
{
    // The span includes both ends: lowest and highest are addresses of bytes. An empty base means
    // that nothing is offered.
    struct Case {
        const char* name;
        std::uint64_t lowest;
        std::uint64_t highest;
        std::uint64_t memoryBytes;
        std::optional<std::uint32_t> base;
    };
    // Worked through: for lowest 100 and 48 bytes, 100 / 48 is 2, so the base is 96 and the memory
    // ends at 96 + 47 = 143. Highest 140 fits and 144 does not. For 4 to 20 in 16 bytes the base
    // would be 0, which is no new offer. A file without data is described by a lowest address
    // above the highest, and that inverted span must give nothing.
    const Case cases[] = {
        {"linked_at_2_gib", 0x80000004, 0x80000007, 16, 0x80000000},
        {"filling_the_memory_from_the_base", 0x80000000, 0x8000000F, 16, 0x80000000},
        {"one_byte_past_the_memory_from_the_base", 0x80000004, 0x80000010, 16, std::nullopt},
        {"a_memory_size_no_power_of_two", 100, 140, 48, 96},
        {"ending_one_past_at_that_size", 100, 144, 48, std::nullopt},
        {"from_0_the_base_already_tried", 4, 20, 16, std::nullopt},
        {"the_highest_32_bit_base", 0xFFFFFFF0, 0xFFFFFFFF, 16, 0xFFFFFFF0},
        {"a_base_past_32_bits", 0x100000000, 0x100000003, 16, std::nullopt},
        {"no_data", ~std::uint64_t{0}, 0, 16, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvaneCascade::offeredImportBase(c.lowest, c.highest, c.memoryBytes), c.base);
    }
}

// One read tells both the refusal and the span of all of the file's data, so that the base can
// be offered without reading the file again; only a refusal for data beyond the memory, from
// base 0, of a format with addresses gives one.
TEST(ContentFileRead, ARefusalBeyondTheMemoryCarriesTheSpanForTheOfferedBase)
{
    using C = CascadeConverter;
    // An empty message means that the row leaves the wording unchecked; the status and the offered
    // base are compared in all rows.
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t base;
        int status;
        std::string message;
        std::optional<std::uint32_t> offered;
    };
    const std::string linked = ihex(0, 4, {0x80, 0x00}) + ihex(0x0004, 0, {1, 2}) + ihex(0x000C, 0, {3});
    const std::string beyond = "line 2: data at byte address 0x80000004 lies beyond the memory of 16 words of 8 bits";
    const std::vector<Case> cases = {
        {"linked_intel_hex", linked + ihexEnd(), 0, C::FILE_BEYOND_MEMORY, beyond, 0x80000000},
        {"linked_s_records", srec('3', 0x80000004, {1, 2}) + srec('3', 0x8000000C, {3}), 0, C::FILE_BEYOND_MEMORY,
         "line 1: data at byte address 0x80000004 lies beyond the memory of 16 words of 8 bits", 0x80000000},
        {"data_past_the_memory_after_the_refusal", linked + ihex(0x0010, 0, {4}), 0, C::FILE_BEYOND_MEMORY, beyond,
         std::nullopt},
        {"a_later_fault_after_the_refusal", linked + ":zz\n", 0, C::FILE_BEYOND_MEMORY, beyond, std::nullopt},
        {"data_from_0_past_the_memory", ihex(0x000E, 0, {1, 2, 3}), 0, C::FILE_BEYOND_MEMORY,
         "line 1: data at byte address 0x00000010 lies beyond the memory of 16 words of 8 bits", std::nullopt},
        {"verilog_words", "@20 AA\n", 0, C::FILE_BEYOND_MEMORY, "", std::nullopt},
        {"read_from_a_base_already", linked, 0x70000000, C::FILE_BEYOND_MEMORY, "", std::nullopt},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ports describe the same 16 bytes, once as 16 words of 8 bits and once as 4 words of
        // 32. That total is the size the base is rounded to.
        CascadeConverter converter = makeConverter(16, 8, 4, 32);
        const std::string path = dir.write("in", c.text);
        ASSERT_EQ(converter.readAll({path, C::UNKNOWN_FORMAT, c.base}, WRITE), c.status);
        // The offer is worked out from this status, so no other file may be read or validated
        // between the refusal and the call to offeredImportBase.
        const C::FileStatusInfo& refusal = C::getLastFileStatus();
        if (!c.message.empty()) {
            EXPECT_EQ(refusal.text, path + ", " + c.message);
        }
        EXPECT_EQ(OrvaneCascade::offeredImportBase(refusal, converter.getMemory(WRITE)), c.offered);
        // No default was set, so unwritten words read 00. The data bytes of these rows are all
        // non-zero and would show if any had been kept.
        EXPECT_EQ(allWords(converter, WRITE), std::vector<std::string>(16, "00"));
    }
}

// A base address moves the record formats' addresses onto the RAM's byte 0; the formats
// without addresses start at byte 0 whatever it is. What the base leaves outside is refused
// like data beyond the memory, with its line.
TEST(ContentFileRead, BaseAddressMovesTheFileOntoTheRam)
{
    using C = CascadeConverter;
    // What result holds depends on status: the words of the write port for a success, otherwise
    // the message after the path.
    struct Case {
        const char* name;
        std::string text;
        C::FileFormat format;
        std::uint32_t base;
        int status;
        std::string result; // the 16 words of the write port, or the message
    };
    const std::string linked = ihex(0, 4, {0x80, 0x00}) + ihex(0x0004, 0, {1, 2});
    // The address in the RAM is the file's address less the base: 0x80000004 - 0x80000000 = 4, and
    // 0xFFFFFFFF - 0xFFFFFFF0 = 15, the last byte. With base 0x80000005 the same file starts one
    // byte too low and is refused instead of wrapping round. The message names the base where one
    // was given and leaves it out for base 0.
    const std::vector<Case> cases = {
        {"intel_hex_at_the_base", linked, C::UNKNOWN_FORMAT, 0x80000000, C::FILE_SUCCESS,
         "EE EE EE EE 01 02 EE EE EE EE EE EE EE EE EE EE"},
        {"s3_at_the_base", srec('3', 0x8000000F, {7}), C::UNKNOWN_FORMAT, 0x80000000, C::FILE_SUCCESS,
         "EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE 07"},
        {"near_the_end_of_32_bits", ihex(0, 4, {0xFF, 0xFF}) + ihex(0xFFFF, 0, {9}), C::UNKNOWN_FORMAT, 0xFFFFFFF0,
         C::FILE_SUCCESS, "EE EE EE EE EE EE EE EE EE EE EE EE EE EE EE 09"},
        {"mem_ignores_the_base", "@1 AA\n", C::UNKNOWN_FORMAT, 0x80000000, C::FILE_SUCCESS,
         "EE AA EE EE EE EE EE EE EE EE EE EE EE EE EE EE"},
        {"binary_ignores_the_base", "\x05\x06", C::RAW_BINARY, 0x80000000, C::FILE_SUCCESS,
         "05 06 EE EE EE EE EE EE EE EE EE EE EE EE EE EE"},
        {"below_the_base", linked, C::UNKNOWN_FORMAT, 0x80000005, C::FILE_BEYOND_MEMORY,
         "line 2: data at byte address 0x80000004 lies below the base address 0x80000005"},
        {"beyond_the_ram_from_the_base", linked + ihex(0x0010, 0, {3}), C::UNKNOWN_FORMAT, 0x80000000,
         C::FILE_BEYOND_MEMORY,
         "line 3: data at byte address 0x80000010 lies beyond the memory of 16 words of 8 bits from base address "
         "0x80000000"},
        {"linked_file_without_a_base", linked, C::UNKNOWN_FORMAT, 0, C::FILE_BEYOND_MEMORY,
         "line 2: data at byte address 0x80000004 lies beyond the memory of 16 words of 8 bits"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CascadeConverter converter = makeConverter(16, 8, 4, 32);
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xEE, 8), WRITE);
        const std::string path = dir.write("in", c.text);
        ASSERT_EQ(converter.readAll({path, c.format, c.base}, WRITE), c.status)
            << CascadeConverter::getLastFileStatus().text;
        if (c.status != C::FILE_SUCCESS) {
            // The comma belongs to a message that goes on with a line number. The raw binary test
            // below expects a colon here, as its faults have no line.
            EXPECT_EQ(CascadeConverter::getLastFileStatus().text, path + ", " + c.result);
            continue;
        }
        std::string words;
        // Joins the words with single spaces, word 0 first, so that a row can state the whole
        // memory in one string.
        for (const std::string& word : allWords(converter, WRITE))
            words += (words.empty() ? "" : " ") + word;
        EXPECT_EQ(words, c.result);
    }
}

// A raw binary image: bytes from the RAM's byte 0, never told from the content, a shorter file
// leaving the rest unwritten, a longer one or one setting a word's unused bits refused.
TEST(ContentFileRead, RawBinaryFillsTheRamFromItsFirstByte)
{
    using C = CascadeConverter;
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t width; // of both ports, 4 words deep
        int status;
        std::string result; // the words, or the message after the file's name
    };
    // Nine bits take two bytes per word, so 34 01 reads 134. The default 0xEEEEEE is cut to the
    // width: 0EE at 9 bits, 6E at 7. The 11 text bytes leave the top byte of word 2 open, which
    // comes from the default 00EEEEEE and is therefore 00. The strings are given with their
    // length, since a literal such as "\x7F\x00\x55" would otherwise end at its zero byte.
    const std::vector<Case> cases = {
        {"whole_ram", std::string("\x01\x02\x03\x04", 4), 8, C::FILE_SUCCESS, "01 02 03 04"},
        {"shorter_leaves_the_rest", std::string("\x7F", 1), 8, C::FILE_SUCCESS, "7F EE EE EE"},
        {"text_is_bytes_too", ":00000001FF", 32, C::FILE_SUCCESS, "3030303A 30303030 00464631 00EEEEEE"},
        {"low_byte_first", std::string("\x34\x01\xFF\x01", 4), 9, C::FILE_SUCCESS, "134 1FF 0EE 0EE"},
        {"seven_bits", std::string("\x7F\x00\x55", 3), 7, C::FILE_SUCCESS, "7F 00 55 6E"},
        {"longer_than_the_ram", std::string(5, '\0'), 8, C::FILE_BEYOND_MEMORY,
         "the file's 5 bytes do not fit the memory's 4 bytes"},
        {"unused_bit_set", std::string("\x7F\x80", 2), 7, C::FILE_WORD_TOO_WIDE,
         "the byte at byte address 0x00000001 sets bits above bit 6 of word 1"},
        {"empty", "", 8, C::FILE_MALFORMED, "the file is empty"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CascadeConverter converter = makeConverter(4, c.width, 4, c.width);
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xEEEEEE, c.width), WRITE);
        const std::string path = dir.write("in.bin", c.bytes);
        // The format has to be named by the caller, as detection does not return it. The row of
        // text shows this: its bytes are a valid Intel-Hex end record, yet they are stored as they
        // are.
        ASSERT_EQ(converter.readAll({path, C::RAW_BINARY}, WRITE), c.status)
            << CascadeConverter::getLastFileStatus().text;
        if (c.status != C::FILE_SUCCESS) {
            EXPECT_EQ(CascadeConverter::getLastFileStatus().text, path + ": " + c.result);
            continue;
        }
        std::string words;
        for (const std::string& word : allWords(converter, WRITE))
            words += (words.empty() ? "" : " ") + word;
        EXPECT_EQ(words, c.result);
    }
    std::istringstream binary(std::string("\x01\x02", 2));
    EXPECT_EQ(CascadeConverter::detectFileFormat(binary), C::UNKNOWN_FORMAT);
}

// The file is called in.hex but holds S records. Forcing Intel-Hex must fail rather than fall back
// on the content, and the same converter must then still accept the file under its real format.
TEST(ContentFileRead, FileFormatGivenByTheCallerIsUsedEvenAgainstTheContent)
{
    ScratchDir dir;
    CascadeConverter converter = makeConverter(16, 8, 16, 8);
    const std::string path = dir.write("in.hex", srec('1', 0, {1}));
    EXPECT_EQ(converter.readAll({path, CascadeConverter::INTEL_HEX}, WRITE), CascadeConverter::FILE_MALFORMED);
    EXPECT_EQ(converter.readAll({path, CascadeConverter::MOTOROLA_S}, WRITE), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(wordText(converter, WRITE, 0), "01");
}

TEST(ContentFileRead, MissingFileOrFolderCannotBeOpened)
{
    ScratchDir dir;
    CascadeConverter converter = makeConverter(16, 8, 16, 8);
    // A folder is tried as well as a missing path, because on some platforms a folder can be
    // opened like a file and fails at the first read. Both must give the same status and name the
    // path.
    for (const std::string& path : {dir.path("missing.hex"), dir.directory()}) {
        EXPECT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_CANNOT_OPEN);
        EXPECT_NE(CascadeConverter::getLastFileStatus().text.find(path), std::string::npos);
    }
}

TEST(ContentFileRead, UnknownContentIsReportedAsUnknownFormat)
{
    ScratchDir dir;
    CascadeConverter converter = makeConverter(16, 8, 16, 8);
    EXPECT_EQ(converter.readAll({dir.write("in", "hello\n"), CascadeConverter::UNKNOWN_FORMAT}, WRITE),
              CascadeConverter::FILE_UNKNOWN_FORMAT);
}

// Word a of width W takes the byte addresses [a*B, (a+1)*B), least significant byte first.
TEST(ContentFileRead, BytesFillWordsLeastSignificantFirstAtEveryWidth)
{
    ScratchDir dir;
    const std::string path = dir.write("in", ihex(0, 0, {0xBC, 0x0A, 0x34, 0x02}));
    // A 12-bit word takes two bytes, of which the upper four bits stay unused: BC 0A is 0ABC,
    // shown as ABC, and 34 02 is 234.
    CascadeConverter twelve = makeConverter(4, 12, 4, 12);
    ASSERT_EQ(twelve.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(wordText(twelve, WRITE, 0), "ABC");
    EXPECT_EQ(wordText(twelve, WRITE, 1), "234");

    // Reading through the 32-bit port puts all four bytes into one word, and the 8-bit port then
    // shows them singly, BC as word 0 and 02 as word 3. The port given to readAll sets the word
    // size, not where a byte lands.
    CascadeConverter ports = makeConverter(4, 8, 1, 32);
    ASSERT_EQ(ports.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, READ), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(wordText(ports, READ, 0), "02340ABC");
    EXPECT_EQ(wordText(ports, WRITE, 0), "BC");
    EXPECT_EQ(wordText(ports, WRITE, 3), "02");
}

TEST(ContentFileRead, WordsOf576BitsTake72BytesEach)
{
    ScratchDir dir;
    // The values 1 to 144 all differ, so a byte swapped within a word or between the two words is
    // noticed. Each record carries one word of 576 / 8 = 72 bytes.
    const Bytes bytes = counting(144, 1);
    CascadeConverter converter = makeConverter(2, 576, 2, 576);
    ASSERT_EQ(converter.readAll({dir.write("in", ihex(0, 0, Bytes(bytes.begin(), bytes.begin() + 72))
                                                     + ihex(72, 0, Bytes(bytes.begin() + 72, bytes.end()))),
                                 CascadeConverter::UNKNOWN_FORMAT},
                                WRITE),
              CascadeConverter::FILE_SUCCESS);
    std::string expected;
    // The text of a word starts with its most significant digit, so the bytes of word 1 are listed
    // from index 143 down to 72.
    for (int i = 143; i >= 72; --i)
        expected += hexByte(bytes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(wordText(converter, WRITE, 1), expected);
}

// A record covering part of a word makes the word written; its other bits are the default's,
// except in units that were written before.
TEST(ContentFileRead, PartlyGivenWordTakesTheDefaultInUnitsNotWrittenBefore)
{
    ScratchDir dir;
    // Byte 5 is the second byte of read word 1, which covers bytes 4 to 7.
    const std::string path = dir.write("in", ihex(5, 0, {0x42}));
    for (const bool unitWrittenBefore : {false, true}) {
        SCOPED_TRACE(unitWrittenBefore ? "unit 6 written before" : "empty memory");
        CascadeConverter converter = makeConverter(16, 8, 4, 32);
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xEE, 8), WRITE);
        if (unitWrittenBefore)
            setWord(converter, WRITE, 6, {0x66});
        ASSERT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, READ), CascadeConverter::FILE_SUCCESS);
        // The text shows bytes 7, 6, 5 and 4 in that order. Byte 6 keeps its 66 if it was written
        // before; otherwise it is filled with the default, like bytes 7 and 4.
        EXPECT_EQ(wordText(converter, READ, 1), unitWrittenBefore ? "EE6642EE" : "EEEE42EE");
        // The whole read word is written now: a new default shows only outside it.
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0x11, 8), WRITE);
        EXPECT_EQ(wordText(converter, READ, 1), unitWrittenBefore ? "EE6642EE" : "EEEE42EE");
        EXPECT_EQ(wordText(converter, READ, 0), "11111111");
    }

    // The same rule inside a single word: the file gives the low byte 34, and the upper four bits
    // come from the default ABC, which makes A34.
    CascadeConverter twelve = makeConverter(4, 12, 4, 12);
    twelve.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xABC, 12), WRITE);
    ASSERT_EQ(twelve.readAll({dir.write("low", ihex(0, 0, {0x34})), CascadeConverter::UNKNOWN_FORMAT}, WRITE),
              CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(wordText(twelve, WRITE, 0), "A34");
}

TEST(ContentFileRead, ReadingIntoContentKeepsTheWordsTheFileDoesNotGive)
{
    ScratchDir dir;
    CascadeConverter converter = makeConverter(16, 8, 16, 8);
    // Word 0 already holds 10 and the file gives it 01, which is accepted. Two values for one
    // address are a fault within one file, not between the file and the content from before.
    setWord(converter, WRITE, 0, {0x10});
    setWord(converter, WRITE, 9, {0x99});
    ASSERT_EQ(converter.readAll({dir.write("in", ihex(0, 0, {1, 2})), CascadeConverter::UNKNOWN_FORMAT}, WRITE),
              CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(wordText(converter, WRITE, 0), "01");
    EXPECT_EQ(wordText(converter, WRITE, 1), "02");
    EXPECT_EQ(wordText(converter, WRITE, 9), "99");
}

TEST(ContentFileRead, ProgressReachesTheFileSize)
{
    // Keeps each report in order, so the test can look at the last one. How many reports come in
    // between is left open.
    struct Recorder : OrvaneCascade::FileProgressObserver {
        void onProgress(std::uint64_t done, std::uint64_t total) override { calls.emplace_back(done, total); }
        std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    } recorder;
    ScratchDir dir;
    const std::string text = ihex(0, 0, {1}) + ihexEnd();
    CascadeConverter converter = makeConverter(16, 8, 16, 8);
    ASSERT_EQ(converter.readAll({dir.write("in", text), CascadeConverter::UNKNOWN_FORMAT}, WRITE, &recorder),
              CascadeConverter::FILE_SUCCESS);
    // Stops here if nothing was reported, because back() on an empty vector is undefined.
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back(), std::make_pair(std::uint64_t{text.size()}, std::uint64_t{text.size()}));
}

struct DetectCase {
    const char* name;
    std::string text;
    CascadeConverter::FileFormat format;
};

TEST(ContentFileDetect, FormatComesFromTheContentAndTheStreamIsRewound)
{
    // Detection has to look at whole words. DEPTH starts with the hexadecimal digits DE but is a
    // MIF keyword, while DEAD_beef is a memory word. After a MIF comment a plain word fits neither
    // format, so the result is unknown. A leading digit is enough for a memory file, even when the
    // word is faulty.
    const std::vector<DetectCase> cases = {
        {"intel", "\r\n" + ihexEnd(), CascadeConverter::INTEL_HEX},
        {"motorola", srec('9', 0), CascadeConverter::MOTOROLA_S},
        {"mem_address", "\n  @0 AA\n", CascadeConverter::VERILOG_MEM},
        {"mem_comment", "// words\n00\n", CascadeConverter::VERILOG_MEM},
        {"mem_word", "a5\n", CascadeConverter::VERILOG_MEM},
        {"mem_block_comment", "/* words */ 00\n", CascadeConverter::VERILOG_MEM},
        {"mem_word_of_letters", "DEAD_beef\n", CascadeConverter::VERILOG_MEM},
        // A word that starts with a digit is a word, whose fault the reader names.
        {"mem_bad_word", "0G\n", CascadeConverter::VERILOG_MEM},
        // A keyword that starts with hexadecimal letters is no word.
        {"mif_keyword", "DEPTH = 16;\n", CascadeConverter::MIF},
        {"mif_after_comments", "% made\nby hand % -- header\nwidth=8;\n", CascadeConverter::MIF},
        {"mif_comments_past_what_detection_sees", "-- " + std::string(300, 'c') + "\nWIDTH=8;\n", CascadeConverter::MIF},
        {"coe_after_a_comment_line", "; made by hand\nMEMORY_INITIALIZATION_RADIX=16;\n", CascadeConverter::COE},
        {"word_after_a_mif_comment", "-- c\nDEAD\n", CascadeConverter::UNKNOWN_FORMAT},
        {"empty", "", CascadeConverter::UNKNOWN_FORMAT},
        {"blanks_only", " \n\t\n", CascadeConverter::UNKNOWN_FORMAT},
        {"text", "hello\n", CascadeConverter::UNKNOWN_FORMAT},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        std::string ignored;
        // Reading to the end leaves the stream with its end and failure bits set. Detection must
        // clear them and start from the first byte, and must leave the stream the same way for the
        // reader that follows.
        while (in >> ignored) {
        }
        EXPECT_EQ(CascadeConverter::detectFileFormat(in), c.format);
        EXPECT_TRUE(in.good());
        EXPECT_EQ(in.tellg(), std::streampos(0));
    }
}

TEST(ContentFileDetect, ValidationChecksTheWholeFileAndDetectionStillWorksAfterIt)
{
    // The third record adds up to 01 + 02 + 03 = 06, so its checksum should be FA and FB is wrong.
    // The two good records before it show that the check goes on past the first line.
    std::istringstream bad(ihex(0, 0, {1}) + ihex(1, 0, {2}) + ":0100020003FB\n");
    EXPECT_EQ(CascadeConverter::validateInputFile(bad), CascadeConverter::FILE_MALFORMED);
    EXPECT_EQ(CascadeConverter::getLastFileStatus().line, 3u);
    EXPECT_EQ(CascadeConverter::getLastFileStatus().text.substr(0, 8), "line 3: ");
    // Detection on the same stream must still work after a failed validation, so the caller need
    // not rewind it.
    EXPECT_EQ(CascadeConverter::detectFileFormat(bad), CascadeConverter::INTEL_HEX);

    // Validation is given no memory, so an address such as 0x7FFFFFFF counts as valid here, though
    // reading the file into a small converter would refuse it.
    std::istringstream good(srec('0', 0, {'x'}) + srec('3', 0x7FFFFFFF, {1}) + srec('7', 0));
    EXPECT_EQ(CascadeConverter::validateInputFile(good), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(CascadeConverter::detectFileFormat(good), CascadeConverter::MOTOROLA_S);

    // The limit is 576 bits, that is 144 hexadecimal digits. The word below has 145 digits
    // starting with 1 and needs 577 bits. The 1 matters, as leading zeros do not make a word too
    // wide.
    std::istringstream widest("@FFFFFF " + std::string(144, 'F') + "\n");
    EXPECT_EQ(CascadeConverter::validateInputFile(widest), CascadeConverter::FILE_SUCCESS);
    std::istringstream tooWide("1" + std::string(144, '0') + "\n");
    EXPECT_EQ(CascadeConverter::validateInputFile(tooWide), CascadeConverter::FILE_WORD_TOO_WIDE);

    // Neither an empty stream nor unknown text may pass as valid. Which status each one gets is
    // left to the tests above.
    for (const char* text : {"", "hello\n"}) {
        std::istringstream in(text);
        EXPECT_NE(CascadeConverter::validateInputFile(in), CascadeConverter::FILE_SUCCESS) << text;
    }
}

} // namespace
} // namespace ContentFileTest
