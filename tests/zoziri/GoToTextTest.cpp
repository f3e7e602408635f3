// What the go-to edit takes while it is typed and what Go makes of it, as tables: one address,
// a first and a last address, a first address and a count.

#include "GoToText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using NumGeneral::BINARY;
using NumGeneral::DECIMAL;
using NumGeneral::HEXADECIMAL;
using ZoziriEditor::GoToText;

// A port of 256 words: the last address has one digit fewer than the depth in hexadecimal.
constexpr std::uint32_t kDepth = 256;

struct Typed {
    NumGeneral::NumFormat format;
    const char* text;
    bool admitted;
};

const Typed kTyped[] = {
    {HEXADECIMAL, "", true},
    {HEXADECIMAL, "fF", true},
    {HEXADECIMAL, "100", false},  // a digit past the last address's length
    {HEXADECIMAL, "00F", false},
    {HEXADECIMAL, "G", false},
    {HEXADECIMAL, "0x", true},
    {HEXADECIMAL, "0XfF", true},
    {HEXADECIMAL, "0b1", false},  // no prefix in hexadecimal, and one digit too many
    {HEXADECIMAL, "-", true},     // the first address can still be typed before it
    {HEXADECIMAL, "10-", true},
    {HEXADECIMAL, "10-FF", true},
    {HEXADECIMAL, "10-100", false},
    {HEXADECIMAL, "10+100", true},  // a count may be as long as the depth
    {HEXADECIMAL, "10+1000", false},
    {HEXADECIMAL, "0x10-0x1F", true},
    {HEXADECIMAL, "10+0x20", true},
    {HEXADECIMAL, "1-2-3", false},
    {HEXADECIMAL, "1-2+3", false},
    {HEXADECIMAL, "1 - 2", false},
    {HEXADECIMAL, "1,2", false},
    {BINARY, "11111111", true},
    {BINARY, "111111111", false},
    {BINARY, "0b101-0B11", true},
    {BINARY, "0x1", false},
    {BINARY, "2", false},
    {BINARY, "1+100000000", true},
    {DECIMAL, "255", true},
    {DECIMAL, "2550", false},
    {DECIMAL, "0x1", false},
    {DECIMAL, "100+256", true},
    {DECIMAL, "100+2560", false},
};

TEST(GoToText, TypingAdmitsWhatCanStillBecomeAnAddressOrARange)
{
    for (const Typed& t : kTyped)
        EXPECT_EQ(GoToText(t.format, kDepth).admitsTyping(t.text), t.admitted)
            << NumGeneral::numFormatToFormatName(t.format) << " \"" << t.text << "\"";
}

struct Parsing {
    const char* name;
    NumGeneral::NumFormat format;
    const char* text;
    GoToText::Status status;
    std::uint32_t first;
    std::uint32_t last;
    bool range;
    const char* label;
    const char* value;
    const char* lower;
    const char* upper;
};

constexpr auto VALID = GoToText::VALID;
constexpr auto NOT_A_NUMBER = GoToText::NOT_A_NUMBER;
constexpr auto TOO_LARGE = GoToText::TOO_LARGE;
constexpr auto FIRST_OUT = GoToText::FIRST_OUT_OF_RANGE;
constexpr auto LAST_OUT = GoToText::LAST_OUT_OF_RANGE;
constexpr auto COUNT_OUT = GoToText::COUNT_OUT_OF_RANGE;

const Parsing kParsings[] = {
    {"address", HEXADECIMAL, "1f", VALID, 0x1F, 0x1F, false, "", "", "", ""},
    {"first_and_last", HEXADECIMAL, "10-1F", VALID, 0x10, 0x1F, true, "", "", "", ""},
    {"first_and_count", HEXADECIMAL, "10+20", VALID, 0x10, 0x2F, true, "", "", "", ""},
    {"prefixed", HEXADECIMAL, "0x10-0X1f", VALID, 0x10, 0x1F, true, "", "", "", ""},
    {"one_word_range", HEXADECIMAL, "10-10", VALID, 0x10, 0x10, true, "", "", "", ""},
    {"count_to_the_last_word", HEXADECIMAL, "FF+1", VALID, 0xFF, 0xFF, true, "", "", "", ""},
    {"every_word", HEXADECIMAL, "0+100", VALID, 0, 0xFF, true, "", "", "", ""},
    {"decimal", DECIMAL, "16-31", VALID, 16, 31, true, "", "", "", ""},
    {"binary_count", BINARY, "0b1+0b10", VALID, 1, 2, true, "", "", "", ""},
    {"end_before_start", HEXADECIMAL, "1F-10", LAST_OUT, 0x1F, 0x1F, true, "The last address", "10", "1F", "FF"},
    {"end_past_the_last_word", HEXADECIMAL, "10-100", LAST_OUT, 0x10, 0x10, true, "The last address", "100", "10",
     "FF"},
    {"count_zero", HEXADECIMAL, "10+0", COUNT_OUT, 0x10, 0x10, true, "The word count", "0", "1", "F0"},
    {"count_past_the_end", HEXADECIMAL, "10+F1", COUNT_OUT, 0x10, 0x10, true, "The word count", "F1", "1", "F0"},
    // first + count wraps round 2^32 to a small last address.
    {"count_overflowing", HEXADECIMAL, "10+FFFFFFF8", COUNT_OUT, 0x10, 0x10, true, "The word count", "FFFFFFF8",
     "1", "F0"},
    {"count_beyond_32_bits", HEXADECIMAL, "10+100000000", TOO_LARGE, 0x10, 0x10, true, "word count", "100000000", "",
     ""},
    {"first_past_the_end", HEXADECIMAL, "100", FIRST_OUT, 0x100, 0x100, false, "The specified address", "100", "0",
     "FF"},
    {"range_starting_past_the_end", HEXADECIMAL, "100-1FF", FIRST_OUT, 0x100, 0x100, false, "The specified address",
     "100", "0", "FF"},
    {"decimal_bounds_in_decimal", DECIMAL, "10+250", COUNT_OUT, 10, 10, true, "The word count", "250", "1", "246"},
    {"address_beyond_32_bits", HEXADECIMAL, "100000000", TOO_LARGE, 0, 0, false, "address", "100000000", "", ""},
    {"empty", HEXADECIMAL, "", NOT_A_NUMBER, 0, 0, false, "address", "", "", ""},
    {"prefix_alone", HEXADECIMAL, "0x", NOT_A_NUMBER, 0, 0, false, "address", "0x", "", ""},
    {"other_radix", HEXADECIMAL, "1G", NOT_A_NUMBER, 0, 0, false, "address", "1G", "", ""},
    {"no_first_address", HEXADECIMAL, "-5", NOT_A_NUMBER, 0, 0, false, "address", "", "", ""},
    {"no_last_address", HEXADECIMAL, "10-", NOT_A_NUMBER, 0x10, 0x10, true, "address", "", "", ""},
    {"no_count", HEXADECIMAL, "10+", NOT_A_NUMBER, 0x10, 0x10, true, "word count", "", "", ""},
    {"two_separators", HEXADECIMAL, "1-2-3", NOT_A_NUMBER, 1, 1, true, "address", "2-3", "", ""},
};

class GoToParsing : public testing::TestWithParam<Parsing> {};

TEST_P(GoToParsing, GivesTheWordsOrNamesTheNumberRefusedAndItsBounds)
{
    const Parsing& p = GetParam();
    const GoToText::Parsed parsed = GoToText(p.format, kDepth).parse(p.text);
    EXPECT_EQ(parsed.status, p.status);
    EXPECT_EQ(parsed.firstRead, p.range || p.status == VALID || p.status == FIRST_OUT);
    EXPECT_EQ(parsed.first, p.first);
    if (p.status == VALID) {
        EXPECT_EQ(parsed.last, p.last);
    }
    EXPECT_EQ(parsed.range, p.range);
    EXPECT_EQ(parsed.label, p.label);
    EXPECT_EQ(parsed.value, p.value);
    EXPECT_EQ(parsed.lower, p.lower);
    EXPECT_EQ(parsed.upper, p.upper);
}

INSTANTIATE_TEST_SUITE_P(Texts, GoToParsing, testing::ValuesIn(kParsings),
                         [](const testing::TestParamInfo<Parsing>& p) { return std::string(p.param.name); });

} // namespace
