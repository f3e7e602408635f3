/*
 * Builds fixed-width words from bytes, from a 32-bit value and from text, and checks their bytes,
 * their equality and their text in three radices. Bytes run least significant first. The
 * constructors cut a word to its width, while conversion from text keeps the bits above it;
 * hasBitsAbove tells the two outcomes apart. The helpers supply all-ones words and checked text,
 * and a conversion to or from text reports success as 1.
 */
#include "OrvaneTestPrinters.h"
#include "OrvaneUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvaneUtils;
using NumGeneral::BINARY;
using NumGeneral::DECIMAL;
using NumGeneral::HEXADECIMAL;

namespace {

// The largest 576-bit value in two radices: 576 ones, and 2^576 - 1 in its 174 decimal digits.
const std::string k576Ones(576, '1');
const std::string k576Decimal = "247330401473104534060502521019647190035131349101211839914063056092897225106531867170"
                                "316401061243044989597671426016139339351365034306751209967546155101893167916606772"
                                "148699135";

// width / 8 + 1 bytes cover the width with bits to spare, so the constructor has to cut. Width 9
// gets two bytes and keeps 0x1FF of 0xFFFF; width 8 also gets two and drops the second whole.
UnlimitedVoid allOnes(unsigned width)
{
    const std::vector<unsigned char> bytes(width / 8 + 1, 0xFF);
    return UnlimitedVoid(bytes.data(), bytes.size(), width);
}

std::string toText(const UnlimitedVoid& word, NumGeneral::NumFormat format)
{
    std::string text;
    // Not an ASSERT, which cannot be used in a function that returns a value; a failure is
    // recorded and the caller goes on with whatever text there is.
    EXPECT_EQ(uvoidToNumString(word, format, text), 1);
    return text;
}

TEST(UnlimitedVoid, ConstructionKeepsOnlyTheLowBits)
{
    const std::vector<unsigned char> nineFF(9, 0xFF);
    // Eight of the nine bytes lie wholly above the width and must leave no trace, neither in the
    // byte vector nor in the comparison with the word built from an integer.
    const UnlimitedVoid byte(nineFF.data(), nineFF.size(), 8);
    EXPECT_EQ(byte.getBytes(), std::vector<unsigned char>{0xFF});
    EXPECT_EQ(byte, UnlimitedVoid(255, 8));

    // The byte vector is as long as the width needs, rounded up: one byte for 4 bits, two for 9,
    // five for 40. The fifth byte of the 40-bit word is zero because the value supplies just four.
    EXPECT_EQ(UnlimitedVoid(0xFFFFFFFF, 4).getBytes(), std::vector<unsigned char>{0x0F});
    EXPECT_EQ(UnlimitedVoid(0xFFFFFFFF, 9).getBytes(), (std::vector<unsigned char>{0xFF, 0x01}));
    EXPECT_EQ(UnlimitedVoid(0x12345678, 40).getBytes(), (std::vector<unsigned char>{0x78, 0x56, 0x34, 0x12, 0x00}));

    const unsigned char three[] = {0xFF, 0xFF, 0xFF};
    // 20 bits end in the middle of the third byte, so its upper four bits are cleared: 0xFF
    // becomes 0x0F.
    EXPECT_EQ(UnlimitedVoid(three, 3, 20).getBytes(), (std::vector<unsigned char>{0xFF, 0xFF, 0x0F}));
    // Fewer bytes than the width needs: the missing ones are zero.
    EXPECT_EQ(UnlimitedVoid(three, 1, 20).getBytes(), (std::vector<unsigned char>{0xFF, 0x00, 0x00}));
    // Widths 1 and 9 end inside a byte and need a mask; 8 and 576 end on a byte border, where the
    // surplus byte of allOnes has to go instead.
    for (unsigned width : {1u, 8u, 9u, 576u})
        EXPECT_FALSE(allOnes(width).hasBitsAbove(width)) << width;
}

TEST(UnlimitedVoid, ZeroAndEquality)
{
    EXPECT_TRUE(UnlimitedVoid(0, 33).isZero());
    EXPECT_FALSE(UnlimitedVoid(1, 33).isZero());
    EXPECT_EQ(UnlimitedVoid(5, 12), UnlimitedVoid(5, 12));
    // The width is part of a word's value: 5 in 12 bits is not 5 in 13.
    EXPECT_FALSE(UnlimitedVoid(5, 12) == UnlimitedVoid(5, 13));
    EXPECT_FALSE(UnlimitedVoid(5, 12) == UnlimitedVoid(4, 12));

    UnlimitedVoid fromText;
    // Twenty digits stand for 80 bits, far more than the 12 asked for, but the surplus is zero and
    // must not disturb equality.
    ASSERT_EQ(numStringToUVoid("00000000000000000005", HEXADECIMAL, 12, fromText), 1);
    EXPECT_EQ(fromText, UnlimitedVoid(5, 12));
    // A word from text with bits above its width is another value than its low bits.
    ASSERT_EQ(numStringToUVoid("1005", HEXADECIMAL, 12, fromText), 1);
    // 0x1005 has bit 12 set, just above the width; its low 12 bits are 0x005.
    EXPECT_FALSE(fromText == UnlimitedVoid(5, 12));
}

TEST(UnlimitedVoid, TextOfAllOnesWordsPerWidthAndRadix)
{
    struct Case {
        unsigned width;
        std::string hex;
        std::string binary;
        std::string decimal;
    };
    // The widths lie on and just past the borders of a hexadecimal digit, a byte and 32 bits. A
    // started group of four bits takes a whole digit: 5 bits give "1F", 33 bits give nine digits.
    const Case cases[] = {
        {1, "1", "1", "1"},
        {4, "F", "1111", "15"},
        {5, "1F", "11111", "31"},
        {9, "1FF", "111111111", "511"},
        {32, "FFFFFFFF", std::string(32, '1'), "4294967295"},
        {33, "1FFFFFFFF", std::string(33, '1'), "8589934591"},
        {576, std::string(144, 'F'), k576Ones, k576Decimal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const UnlimitedVoid word = allOnes(c.width);
        EXPECT_EQ(toText(word, HEXADECIMAL), c.hex);
        EXPECT_EQ(toText(word, BINARY), c.binary);
        EXPECT_EQ(toText(word, DECIMAL), c.decimal);
    }
}

TEST(UnlimitedVoid, HexAndBinaryKeepLeadingZerosDecimalDoesNot)
{
    struct Case {
        std::uint32_t value;
        unsigned width;
        const char* hex;
        const char* binary;
        const char* decimal;
    };
    // The width, not the value, sets the length in hexadecimal and binary: 0x1A in 9 bits is "01A"
    // and nine binary digits, but plain "26" in decimal.
    constexpr Case cases[] = {
        {0, 1, "0", "0", "0"},
        {0, 9, "000", "000000000", "0"},
        {0x1A, 9, "01A", "000011010", "26"},
        {0xAB, 32, "000000AB", "00000000000000000000000010101011", "171"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const UnlimitedVoid word(c.value, c.width);
        EXPECT_EQ(toText(word, HEXADECIMAL), c.hex);
        EXPECT_EQ(toText(word, BINARY), c.binary);
        EXPECT_EQ(toText(word, DECIMAL), c.decimal);
    }
    std::string untouched = "kept";
    // 7 is none of the three formats, so the result is 0 and not the 1 of a success.
    EXPECT_EQ(uvoidToNumString(UnlimitedVoid(1, 8), static_cast<NumGeneral::NumFormat>(7), untouched), 0);
}

TEST(UnlimitedVoid, DecimalDigitsOfTheLargestWordOfEachWidth)
{
    // As the editor sizes its decimal fields: the word of width w built from 0xFFFFFFFF.
    struct Case {
        unsigned width;
        std::size_t digits;
    };
    // The digit count is that of 2^width - 1. For 20 bits this is 1048575, seven digits; 31 and 32
    // bits both need ten.
    constexpr Case cases[] = {{1, 1}, {4, 2}, {8, 3}, {16, 5}, {20, 7}, {31, 10}, {32, 10}};
    for (const auto& c : cases) {
        const UnlimitedVoid word(0xFFFFFFFF, c.width);
        EXPECT_EQ(byteArrayToDecString(word.getBytes().data(), word.getBytes().size()).size(), c.digits) << c.width;
    }
}

TEST(UnlimitedVoid, ByteArrayToDecStringWritesFewestDigits)
{
    struct Case {
        std::vector<unsigned char> bytes;
        const char* text;
    };
    // No bytes at all and bytes of zero both give "0", not an empty text. Zero bytes at the top
    // add no digits: the value 2^64 has two of them after its 1. Zeros inside the number must
    // stay, as in the powers of ten.
    const Case cases[] = {
        {{}, "0"},
        {{0, 0, 0}, "0"},
        {{0x00, 0x01}, "256"},
        {{0x00, 0xCA, 0x9A, 0x3B}, "1000000000"},       // 10^9: a zero chunk below the top one
        {{0x00, 0x00, 0x64, 0xA7, 0xB3, 0xB6, 0xE0, 0x0D}, "1000000000000000000"}, // 10^18
        {std::vector<unsigned char>(8, 0xFF), "18446744073709551615"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, "18446744073709551616"},
        {std::vector<unsigned char>(72, 0xFF), k576Decimal.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(byteArrayToDecString(c.bytes.data(), c.bytes.size()), c.text);
    }
}

TEST(UnlimitedVoid, ValidateNumStringChecksInOrder)
{
    struct Case {
        std::string text;
        NumGeneral::NumFormat format;
        int status;
    };
    // The digits are checked before the size: 200 nines and an "x" are not a number rather than
    // too large. Decimal text ends at 4294967295, the largest 32-bit value, while hexadecimal and
    // binary go up to 576 bits, 144 or 576 digits. Leading zeros do not count towards either
    // limit, so 300 zeros before 144 digits are valid.
    const Case cases[] = {
        {"", HEXADECIMAL, NUMSTRING_INVALID},
        {"", DECIMAL, NUMSTRING_INVALID},
        {"", BINARY, NUMSTRING_INVALID},
        {"G", HEXADECIMAL, NUMSTRING_NOT_A_NUMBER},
        {"12", BINARY, NUMSTRING_NOT_A_NUMBER},
        {"1A", DECIMAL, NUMSTRING_NOT_A_NUMBER},
        {" 1", DECIMAL, NUMSTRING_NOT_A_NUMBER},
        {"-1", DECIMAL, NUMSTRING_NOT_A_NUMBER},
        {"0x1", HEXADECIMAL, NUMSTRING_NOT_A_NUMBER},
        {std::string(200, '9') + "x", DECIMAL, NUMSTRING_NOT_A_NUMBER},
        {"4294967296", DECIMAL, NUMSTRING_TOO_LARGE_FOR_DEC},
        {std::string(175, '9'), DECIMAL, NUMSTRING_TOO_LARGE_FOR_DEC},
        {"4294967295", DECIMAL, NUMSTRING_VALID},
        {"000000000000004294967295", DECIMAL, NUMSTRING_VALID},
        {std::string(144, 'f'), HEXADECIMAL, NUMSTRING_VALID},
        {std::string(145, 'F'), HEXADECIMAL, NUMSTRING_INVALID},
        {std::string(300, '0') + std::string(144, 'F'), HEXADECIMAL, NUMSTRING_VALID},
        {k576Ones, BINARY, NUMSTRING_VALID},
        {k576Ones + "1", BINARY, NUMSTRING_INVALID},
        {std::string(1000, '0'), BINARY, NUMSTRING_VALID},
    };
    for (const auto& c : cases) {
        // Some texts have up to 1000 characters, so the trace shows the start and the length.
        SCOPED_TRACE(c.text.substr(0, 20) + " (" + std::to_string(c.text.size()) + " chars)");
        EXPECT_EQ(validateNumStringToUVoid(c.text, c.format), c.status);
    }
}

TEST(UnlimitedVoid, NumStringToUVoidKeepsBitsAboveTheWidth)
{
    struct Case {
        const char* text;
        NumGeneral::NumFormat format;
        unsigned width;
        bool tooLarge;
        const char* lowHex; // the low `width` bits
    };
    // Too large for the width is no failure here: "256" in 8 bits converts with status 1, keeps
    // bit 8 and shows "00" as its low byte. The caller learns of it from hasBitsAbove.
    constexpr Case cases[] = {
        {"FF", HEXADECIMAL, 8, false, "FF"},
        {"1ff", HEXADECIMAL, 8, true, "FF"},
        {"0000FF", HEXADECIMAL, 8, false, "FF"},
        {"255", DECIMAL, 8, false, "FF"},
        {"256", DECIMAL, 8, true, "00"},
        {"4294967295", DECIMAL, 33, false, "0FFFFFFFF"},
        {"11", BINARY, 1, true, "1"},
        {"0", BINARY, 576, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UnlimitedVoid word;
        ASSERT_EQ(numStringToUVoid(c.text, c.format, c.width, word), 1);
        EXPECT_EQ(word.getWidth(), c.width);
        EXPECT_EQ(word.hasBitsAbove(c.width), c.tooLarge);
        const std::string low = toText(word, HEXADECIMAL);
        // Leading zeros are removed on both sides so that the table can say "0" for 576 bits. The
        // next check then fixes the number of digits, for example nine for 33 bits.
        EXPECT_EQ(NumGeneral::removeLeadingZeros(low), NumGeneral::removeLeadingZeros(c.lowHex));
        EXPECT_EQ(low.size(), (c.width + 3) / 4);
    }

    UnlimitedVoid top;
    // The first digit is bit 575, the top bit of the last of 72 bytes, hence 0x80: the highest bit
    // that still belongs to the width.
    ASSERT_EQ(numStringToUVoid("1" + std::string(575, '0'), BINARY, 576, top), 1);
    EXPECT_EQ(top.getBytes().back(), 0x80);
    EXPECT_FALSE(top.hasBitsAbove(576));
}

TEST(UnlimitedVoid, FailedConversionLeavesTheWordAsItWas)
{
    // One word goes through three kinds of refusal, a wrong digit, an empty text and a decimal
    // above 32 bits, and must still be 7 in 8 bits after them.
    UnlimitedVoid word(7, 8);
    EXPECT_EQ(numStringToUVoid("12", BINARY, 8, word), NUMSTRING_NOT_A_NUMBER);
    EXPECT_EQ(numStringToUVoid("", HEXADECIMAL, 8, word), NUMSTRING_INVALID);
    EXPECT_EQ(numStringToUVoid("5000000000", DECIMAL, 8, word), NUMSTRING_TOO_LARGE_FOR_DEC);
    EXPECT_EQ(word, UnlimitedVoid(7, 8));
}

TEST(UnlimitedVoid, TextRoundTripsAtEveryWidth)
{
    // The widths lie on both sides of 32 and 64 bits, where code working in larger units would
    // change its path.
    for (unsigned width : {1u, 9u, 32u, 33u, 63u, 64u, 65u, 576u}) {
        std::vector<unsigned char> bytes(width / 8 + 1);
        // The factor is odd, so no two of the up to 73 bytes are equal (0x97, 0xF2, 0x4D, ...) and
        // a byte put in the wrong place shows.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(0x5B * (i + 1) + 0x3C);
        const UnlimitedVoid word(bytes.data(), bytes.size(), width);
        // Decimal is left out because text above 4294967295 is refused, which the wider words
        // exceed.
        for (auto format : {BINARY, HEXADECIMAL}) {
            UnlimitedVoid back;
            ASSERT_EQ(numStringToUVoid(toText(word, format), format, width, back), 1);
            EXPECT_EQ(back, word) << "width " << width << " format " << format;
        }
    }
}

} // namespace
