// The status line's texts and the word inspector's three values, as tables.

#include "EditStatusText.h"
#include "WordInspectorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZoziriEditor::EditPlace;
using ZoziriEditor::EditStatusText;
using ZoziriEditor::WordInspectorText;
using OrvaneUtils::UnlimitedVoid;

struct Inspected {
    const char* name;
    std::vector<unsigned char> bytes;  // little-endian, possibly with bits above the width
    unsigned width;
    const char* hex;  // null: checked in the test of the widest word
    const char* unsignedValue;
    const char* signedValue;
};

const std::vector<unsigned char> kOnes(72, 0xFF);
std::vector<unsigned char> topBitOnly(unsigned width)
{
    std::vector<unsigned char> bytes((width + 7) / 8, 0);
    bytes[(width - 1) / 8] = static_cast<unsigned char>(1u << ((width - 1) % 8));
    return bytes;
}

const Inspected kInspected[] = {
    {"one_bit_zero", {0}, 1, "0", "0", "0"},
    {"one_bit_one_is_minus_one", {1}, 1, "1", "1", "-1"},
    {"byte_below_the_sign", {0x7F}, 8, "7F", "127", "127"},
    {"byte_sign_only", {0x80}, 8, "80", "128", "-128"},
    {"byte_all_ones", {0xFF}, 8, "FF", "255", "-1"},
    {"bits_above_the_width_are_no_part", {0xFF, 0xFF}, 12, "FFF", "4095", "-1"},
    {"odd_width_sign", {0x10}, 5, "10", "16", "-16"},
    {"thirty_two_bits", {0xFE, 0xFF, 0xFF, 0xFF}, 32, "FFFFFFFE", "4294967294", "-2"},
    {"sixty_four_bit_minimum", topBitOnly(64), 64, "8000000000000000", "9223372036854775808",
     "-9223372036854775808"},
    {"widest_all_ones", kOnes, 576, nullptr,
     "24733040147310453406050252101964719003513134910121183991406305609289722510653186717031640106124304498959767142"
     "6016139339351365034306751209967546155101893167916606772148699135",
     "-1"},
    {"widest_minimum", topBitOnly(576), 576, nullptr,
     "12366520073655226703025126050982359501756567455060591995703152804644861255326593358515820053062152249479883571"
     "3008069669675682517153375604983773077550946583958303386074349568",
     "-1236652007365522670302512605098235950175656745506059199570315280464486125532659335851582005306215224947988357"
     "13008069669675682517153375604983773077550946583958303386074349568"},
};

class Inspector : public testing::TestWithParam<Inspected> {};

TEST_P(Inspector, ShowsTheWholeWordThreeWays)
{
    const Inspected& c = GetParam();
    const UnlimitedVoid word(c.bytes.data(), c.bytes.size(), c.width);
    if (c.hex) {
        EXPECT_EQ(WordInspectorText::hexadecimal(word), c.hex);
    }
    EXPECT_EQ(WordInspectorText::unsignedDecimal(word), c.unsignedValue);
    EXPECT_EQ(WordInspectorText::signedDecimal(word), c.signedValue);
}

INSTANTIATE_TEST_SUITE_P(Words, Inspector, testing::ValuesIn(kInspected),
                         [](const testing::TestParamInfo<Inspected>& p) { return std::string(p.param.name); });

TEST(Inspector, TheWidestWordShowsEveryHexadecimalDigit)
{
    EXPECT_EQ(WordInspectorText::hexadecimal(UnlimitedVoid(kOnes.data(), kOnes.size(), 576)), std::string(144, 'F'));
    EXPECT_EQ(WordInspectorText::hexadecimal(UnlimitedVoid(0, 576)), std::string(144, '0'));
}

struct Status {
    const char* name;
    std::string text;
    const char* expected;
};

const Status kStatus[] = {
    {"a_range_in_hexadecimal", EditStatusText::selection(0x10, 0x1F, NumGeneral::HEXADECIMAL),
     "Selected 10\u20131F (16 words)"},
    {"one_word", EditStatusText::selection(5, 5, NumGeneral::HEXADECIMAL), "Selected 5 (1 word)"},
    {"a_range_in_binary", EditStatusText::selection(0, 3, NumGeneral::BINARY), "Selected 0\u201311 (4 words)"},
    {"all_of_the_largest", EditStatusText::selection(0, 1048574, NumGeneral::DECIMAL),
     "Selected 0\u20131048574 (1048575 words)"},
    {"current_address", EditStatusText::current(0x1F, NumGeneral::HEXADECIMAL), "Address 1F"},
    {"undo", EditStatusText::step(true, "paste", 0x10, 16, NumGeneral::HEXADECIMAL), "Undo: paste of 16 words at 10"},
    {"redo_of_one_word", EditStatusText::step(false, "edit", 12, 1, NumGeneral::DECIMAL), "Redo: edit of 1 word at 12"},
    {"not_found", EditStatusText::notFound(), "Not found"},
    {"found_round_the_end", EditStatusText::foundAroundTheEnd(0x12, true, NumGeneral::HEXADECIMAL),
     "Found at 12, searching from the start"},
    {"found_round_the_start", EditStatusText::foundAroundTheEnd(5, false, NumGeneral::BINARY),
     "Found at 101, searching from the end"},
    {"place_on_a_selection", EditStatusText::place({EditPlace::SELECTION, 2, 9}, NumGeneral::HEXADECIMAL),
     "Selected 2\u20139 (8 words)"},
    {"place_on_a_word", EditStatusText::place({EditPlace::WORD, 5, 0}, NumGeneral::BINARY), "Address 101"},
    {"place_nowhere", EditStatusText::place({EditPlace::NOWHERE, 5, 5}, NumGeneral::HEXADECIMAL), ""},
    {"imported_through_the_read_port", EditStatusText::imported("ram.s", OrvaneCascade::CascadeConverter::READ_PORT),
     "Imported ram.s through the read port"},
    {"reset", EditStatusText::reset(), "Reset: every word unwritten, the default value 0"},
    {"spoken_as_shown", EditStatusText::spoken("Address 3"), "Address 3"},
    {"spoken_with_no_place", EditStatusText::spoken(""), "No current word"},
    {"one_step_dropped", EditStatusText::stepsDropped(1),
     "The oldest undo step was dropped to keep the history within its bound"},
    {"steps_dropped", EditStatusText::stepsDropped(3),
     "The 3 oldest undo steps were dropped to keep the history within its bound"},
};

class StatusLine : public testing::TestWithParam<Status> {};

TEST_P(StatusLine, SaysWhatHappenedInTheAddressRadix)
{
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, StatusLine, testing::ValuesIn(kStatus),
                         [](const testing::TestParamInfo<Status>& p) { return std::string(p.param.name); });

} // namespace
