// The editor's rules that need no window, as tables: the radix lists, the RAM configuration's
// warning, the shape fields, the default-data edit, and how an address is written.

#include "AddressText.h"
#include "CascadeWarningText.h"
#include "DefaultDataRule.h"
#include "RadixTable.h"
#include "RamShapeField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using NumGeneral::BINARY;
using NumGeneral::DECIMAL;
using NumGeneral::HEXADECIMAL;
using ZoziriEditor::AddressText;
using ZoziriEditor::CascadeWarningText;
using ZoziriEditor::DefaultDataRule;
using ZoziriEditor::WordCodec;
using OrvaneCascade::CascadeConverter;
using ZoziriEditor::RadixTable;
using ZoziriEditor::RamShapeField;
using UserLayerConfig = CascadeWarningText::UserLayerConfig;

TEST(RadixTable, ListsHexBinDecAndRefusesWhatIsNotInTheList)
{
    struct Row {
        std::uint32_t position;
        NumGeneral::NumFormat format;
        const char* name;
    };
    const Row rows[] = {{0, HEXADECIMAL, "HEX"}, {1, BINARY, "BIN"}, {2, DECIMAL, "DEC"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RadixTable::formatAt(row.position), row.format);
        EXPECT_EQ(RadixTable::positionOf(row.format), row.position);
        EXPECT_EQ(RadixTable::nameOf(row.format), row.name);
        // One constant name per radix, handed out by reference.
        EXPECT_EQ(&RadixTable::nameOf(row.format), &RadixTable::nameOf(row.format));
    }
    const NumGeneral::NumFormat unknown = NumGeneral::NumFormat(3);
    const struct {
        const char* text;
        std::function<void()> call;
    } refusals[] = {
        {"EXCEPTION: Invalid number format drop-down option detected!", [] { RadixTable::formatAt(3); }},
        {"EXCEPTION: Invalid number format index detected!", [unknown] { RadixTable::positionOf(unknown); }},
        {"Invalid number format detected.", [unknown] { RadixTable::nameOf(unknown); }},
    };
    for (const auto& refusal : refusals) {
        try {
            refusal.call();
            ADD_FAILURE() << "no exception for " << refusal.text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), refusal.text);
        }
    }
}

constexpr char kProduct[] = "( Write Depth * Write Width )\nMUST EQUAL\n( Read Depth * Read Width )";
constexpr char kMultiple[] = "One width must be a multiple of the other";
const std::string kBoth = std::string(kProduct) + "\nAND\n" + kMultiple;

UserLayerConfig ram(std::uint32_t writeDepth, std::uint32_t writeWidth, std::uint32_t readDepth, std::uint32_t readWidth)
{
    return UserLayerConfig{readDepth, readWidth, writeDepth, writeWidth, 0, 0};
}

TEST(CascadeWarningText, NamesEachRuleTheValuesBreak)
{
    const struct {
        const char* name;
        std::optional<UserLayerConfig> values;
        std::string text;
    } cases[] = {
        {"both_rules_kept", ram(1024, 8, 256, 32), ""},
        {"equal_widths", ram(64, 16, 64, 16), ""},
        {"products_differ", ram(1024, 8, 512, 32), kProduct},
        {"widths_no_multiples", ram(300, 12, 400, 9), kMultiple},
        {"both_broken", ram(10, 12, 10, 9), kBoth},
        {"a_value_that_is_not_valid", std::nullopt, kBoth},
        {"a_width_of_zero", ram(16, 0, 16, 8), kBoth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CascadeWarningText::of(c.values), c.text);
    }
}

TEST(AddressText, WritesTheFewestUpperCaseDigitsOfTheRadix)
{
    const struct {
        std::uint32_t address;
        NumGeneral::NumFormat format;
        const char* text;
    } cases[] = {
        {0, HEXADECIMAL, "0"},      {0, BINARY, "0"},         {0, DECIMAL, "0"},
        {255, HEXADECIMAL, "FF"},   {255, BINARY, "11111111"}, {255, DECIMAL, "255"},
        {256, HEXADECIMAL, "100"},  {0xABCDEF, HEXADECIMAL, "ABCDEF"},
        {0xFFFFFFFF, HEXADECIMAL, "FFFFFFFF"}, {0xFFFFFFFF, DECIMAL, "4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddressText::of(c.address, c.format), c.text);
    }
}

struct ShapeValue {
    const char* name;
    std::uint32_t (*field)(std::uint32_t);
    std::uint32_t value;
    const char* refusal;  // null: accepted
    bool tooLarge;
};

const ShapeValue kShapeValues[] = {
    {"one_word_deep", &RamShapeField::depth, 1, nullptr, false},
    {"the_deepest", &RamShapeField::depth, 1048575, nullptr, false},
    {"one_word_too_deep", &RamShapeField::depth, 1048576, "Given data depth is too large!", true},
    {"no_depth", &RamShapeField::depth, 0, "Given data depth is invalid!", false},
    {"the_widest", &RamShapeField::width, 576, nullptr, false},
    {"one_bit_too_wide", &RamShapeField::width, 577, "Given data width is too large!", true},
    {"no_width", &RamShapeField::width, 0, "Given data width is invalid!", false},
};

class RamShapeFieldValue : public testing::TestWithParam<ShapeValue> {};

TEST_P(RamShapeFieldValue, IsKeptOrRefusedAsTheShapeRulesSay)
{
    const ShapeValue& c = GetParam();
    if (!c.refusal) {
        EXPECT_EQ(c.field(c.value), c.value);
        return;
    }
    try {
        c.field(c.value);
        ADD_FAILURE() << "accepted";
    } catch (const std::out_of_range& error) {
        EXPECT_TRUE(c.tooLarge);
        EXPECT_STREQ(error.what(), c.refusal);
    } catch (const std::invalid_argument& error) {
        EXPECT_FALSE(c.tooLarge);
        EXPECT_STREQ(error.what(), c.refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RamShapeFieldValue, testing::ValuesIn(kShapeValues),
                         [](const testing::TestParamInfo<ShapeValue>& p) { return std::string(p.param.name); });

// Write 32 x 8, read 8 x 32: the write port's word is the default unit.
struct DefaultOffer {
    const char* name;
    UserLayerConfig shape;
    CascadeConverter::MemoryPort port;
    CascadeConverter::MemoryPort shown;
    NumGeneral::NumFormat radix;
    bool offered;
};

constexpr CascadeConverter::MemoryPort kWritePort = CascadeConverter::WRITE_PORT;
constexpr CascadeConverter::MemoryPort kReadPort = CascadeConverter::READ_PORT;
constexpr UserLayerConfig kNarrowWrite{8, 32, 32, 8, 0, 0};
constexpr UserLayerConfig kEqualWide{16, 40, 16, 40, 0, 0};

const DefaultOffer kDefaultOffers[] = {
    {"the_narrower_port_shown", kNarrowWrite, kWritePort, kWritePort, HEXADECIMAL, true},
    {"the_wider_port_shown", kNarrowWrite, kReadPort, kReadPort, HEXADECIMAL, false},
    {"a_port_not_shown", kNarrowWrite, kWritePort, kReadPort, HEXADECIMAL, false},
    {"equal_widths_either_port", kEqualWide, kReadPort, kReadPort, BINARY, true},
    {"too_wide_for_decimal", kEqualWide, kWritePort, kWritePort, DECIMAL, false},
};

class DefaultDataEditOffer : public testing::TestWithParam<DefaultOffer> {};

TEST_P(DefaultDataEditOffer, OnlyInTheViewOfTheNarrowerPortThatShowsItsWords)
{
    const DefaultOffer& c = GetParam();
    const CascadeConverter converter(c.shape);
    const WordCodec codec(c.radix, converter.getMemory(c.port).getDataWidth());
    EXPECT_EQ(DefaultDataRule::offered(converter, c.port, c.shown, codec), c.offered);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DefaultDataEditOffer, testing::ValuesIn(kDefaultOffers),
                         [](const testing::TestParamInfo<DefaultOffer>& p) { return std::string(p.param.name); });

struct TypedDefault {
    const char* name;
    CascadeConverter::MemoryPort port;
    const char* text;
    const char* typed;        // hexadecimal; null: refused
    const char* typedOrZero;  // hexadecimal; null: refused
};

const TypedDefault kTypedDefaults[] = {
    {"a_unit", kWritePort, "5a", "5A", "5A"},
    {"a_unit_repeated_through_the_wider_port", kReadPort, "5A5A5A5A", "5A5A5A5A", "5A5A5A5A"},
    {"no_repeated_unit", kReadPort, "5A5A5A5B", nullptr, nullptr},
    {"no_digit_of_the_radix", kWritePort, "5G", nullptr, nullptr},
    {"too_large", kWritePort, "100", nullptr, nullptr},
    {"emptied", kWritePort, "", nullptr, "00"},
};

class DefaultDataEditText : public testing::TestWithParam<TypedDefault> {};

TEST_P(DefaultDataEditText, MeansAValidDefaultOrNothing)
{
    const TypedDefault& c = GetParam();
    const CascadeConverter converter(kNarrowWrite);
    const WordCodec codec(HEXADECIMAL, converter.getMemory(c.port).getDataWidth());
    const auto hex = [](const std::optional<OrvaneUtils::UnlimitedVoid>& word) {
        std::string text = "refused";
        if (word)
            OrvaneUtils::uvoidToNumString(*word, HEXADECIMAL, text);
        return text;
    };
    EXPECT_EQ(hex(DefaultDataRule::typed(converter, c.port, codec, c.text)), c.typed ? c.typed : "refused");
    EXPECT_EQ(hex(DefaultDataRule::typedOrZero(converter, c.port, codec, c.text)),
              c.typedOrZero ? c.typedOrZero : "refused");
}

INSTANTIATE_TEST_SUITE_P(Texts, DefaultDataEditText, testing::ValuesIn(kTypedDefaults),
                         [](const testing::TestParamInfo<TypedDefault>& p) { return std::string(p.param.name); });

} // namespace
