#include "NumGeneral.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace NumGeneral;

namespace {

TEST(NumGeneral, FormatTablesGiveBaseAndName)
{
    struct Case {
        NumFormat format;
        unsigned short base;
        const char* name;
    };
    constexpr Case cases[] = {{BINARY, 2, "binary"}, {DECIMAL, 10, "decimal"}, {HEXADECIMAL, 16, "hexadecimal"}};
    for (const auto& c : cases) {
        EXPECT_EQ(numFormatToNumBase(c.format), c.base);
        EXPECT_EQ(numFormatToFormatName(c.format), c.name);
    }
    EXPECT_THROW(numFormatToNumBase(static_cast<NumFormat>(3)), std::invalid_argument);
    EXPECT_THROW(numFormatToFormatName(static_cast<NumFormat>(-1)), std::invalid_argument);
}

TEST(NumGeneral, ULongToNumStringWritesFewestUpperCaseDigits)
{
    struct Case {
        std::uint32_t value;
        unsigned short base;
        const char* text;
    };
    constexpr Case cases[] = {
        {0, 2, "0"},           {0, 10, "0"},          {0, 16, "0"},
        {10, 16, "A"},         {255, 16, "FF"},       {255, 2, "11111111"},
        {256, 16, "100"},      {1048575, 10, "1048575"}, {UINT32_MAX, 16, "FFFFFFFF"},
        {UINT32_MAX, 10, "4294967295"}, {UINT32_MAX, 2, "11111111111111111111111111111111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(uLongToNumString(c.value, c.base), c.text);
        EXPECT_EQ(numDigitsInULong(c.value, c.base), std::string(c.text).size());
    }
    EXPECT_THROW(uLongToNumString(1, 1), std::invalid_argument);
    EXPECT_THROW(uLongToNumString(1, 17), std::invalid_argument);
}

TEST(NumGeneral, RemoveLeadingZerosKeepsOneZero)
{
    EXPECT_EQ(removeLeadingZeros(""), "");
    EXPECT_EQ(removeLeadingZeros("0"), "0");
    EXPECT_EQ(removeLeadingZeros("0000"), "0");
    EXPECT_EQ(removeLeadingZeros("000A0"), "A0");
    EXPECT_EQ(removeLeadingZeros("1000"), "1000");
}

TEST(NumGeneral, NumStringToULongAcceptsEitherCaseAndLeadingZeros)
{
    struct Case {
        const char* text;
        unsigned short base;
        std::uint32_t value;
    };
    constexpr Case cases[] = {
        {"0", 10, 0},
        {"ff", 16, 255},
        {"fF", 16, 255},
        {"101", 2, 5},
        {"4294967295", 10, UINT32_MAX},
        {"FFFFFFFF", 16, UINT32_MAX},
        {"0000000000000000000000000000004294967295", 10, UINT32_MAX},
        {"000000000000000000000000000000000000000001", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numStringToULong(c.text, c.base), c.value);
    }
}

TEST(NumGeneral, NumStringToULongRefusesNonNumbersAndValuesAbove32Bits)
{
    struct Case {
        const char* text;
        unsigned short base;
    };
    constexpr Case notNumbers[] = {
        {"", 10}, {"12a", 10}, {"2", 2}, {"-1", 10}, {"+1", 10}, {" 1", 10}, {"1 ", 10},
        {"0x10", 16}, {"G", 16}, {"1_000", 10},
        // A non-digit is reported even when the digits before it already overflow.
        {"99999999999x", 10},
    };
    for (const auto& c : notNumbers) {
        SCOPED_TRACE(c.text);
        EXPECT_THROW(numStringToULong(c.text, c.base), std::invalid_argument);
    }
    constexpr Case tooLarge[] = {
        {"4294967296", 10}, {"100000000", 16}, {"99999999999999999999999", 10},
        {"100000000000000000000000000000000", 2},
    };
    for (const auto& c : tooLarge) {
        SCOPED_TRACE(c.text);
        EXPECT_THROW(numStringToULong(c.text, c.base), std::out_of_range);
    }
}

TEST(NumGeneral, CompairNumStringsComparesValues)
{
    struct Case {
        const char* a;
        const char* b;
        unsigned short base;
        int result;
    };
    constexpr Case cases[] = {
        {"FF", "FF", 16, 0},   {"FFF", "FF", 16, 1},  {"F", "FF", 16, -1},  {"00FF", "ff", 16, 0},
        {"10", "9", 10, 1},    {"15", "255", 10, -1}, {"256", "255", 10, 1}, {"0", "000", 10, 0},
        {"", "0", 10, 0},      {"110", "101", 2, 1},  {"0001", "1", 2, 0},
        // Non-digits count as 0, the value the edit's correction puts in their place.
        {"1G", "FF", 16, -1},  {"1G", "10", 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compairNumStrings(c.a, c.b, c.base), c.result);
        EXPECT_EQ(compairNumStrings(c.b, c.a, c.base), -c.result);
    }
}

TEST(NumGeneral, DigitsOfEachBase)
{
    struct Case {
        char c;
        int value;
    };
    constexpr Case cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'A', 10}, {'f', 15}, {'F', 15},
                              {'g', -1}, {'G', -1}, {' ', -1}, {'-', -1}, {'/', -1}, {':', -1},
                              {'@', -1}, {'`', -1}, {'\0', -1}, {static_cast<char>(0xB0), -1},
                              {static_cast<char>(0xFF), -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
        EXPECT_EQ(digitValue(c.c), c.value);
        for (const unsigned short base : std::initializer_list<unsigned short>{2, 10, 16})
            EXPECT_EQ(validateNumChar(c.c, base), c.value >= 0 && c.value < base ? 1 : 0) << "base " << base;
    }
}

} // namespace
