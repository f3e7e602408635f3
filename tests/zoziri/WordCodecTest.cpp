// The word-text rules of every radix at every width: field widths, the largest value's text,
// word to text and back with each refusal, and the heap-free forms agreeing with the others.
// Qt-free: this test links no Qt.

#include "WordCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using NumGeneral::BINARY;
using NumGeneral::DECIMAL;
using NumGeneral::HEXADECIMAL;
using NumGeneral::NumFormat;
using OrvaneUtils::UnlimitedVoid;
using ZoziriEditor::WordCodec;

// The low bits of a 64-bit value as a word of width bits.
UnlimitedVoid word(std::uint64_t value, std::uint32_t width)
{
    std::vector<unsigned char> bytes((width + 7) / 8 + 8, 0);
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return UnlimitedVoid(bytes.data(), bytes.size(), width);
}

std::string encodedInto(const WordCodec& codec, const UnlimitedVoid& w)
{
    std::vector<std::uint8_t> bytes(codec.wordBytes(), 0);
    std::copy_n(w.getBytes().begin(), std::min(bytes.size(), w.getBytes().size()), bytes.begin());
    std::string text(codec.maxEncodedLength(), '?');
    text.resize(codec.encodeInto(bytes.data(), text.data()));
    return text;
}

TEST(WordCodec, FieldWidthAndLargestValueFollowWidthAndRadix)
{
    struct Case {
        NumFormat format;
        std::uint32_t width;
        std::uint32_t fieldWidth;
        std::string maxValue;
    };
    const Case cases[] = {
        {HEXADECIMAL, 1, 1, "1"},
        {HEXADECIMAL, 4, 1, "F"},
        {HEXADECIMAL, 5, 2, "1F"},
        {HEXADECIMAL, 32, 8, "FFFFFFFF"},
        {HEXADECIMAL, 33, 9, "1FFFFFFFF"},
        {HEXADECIMAL, 576, 144, std::string(144, 'F')},
        {BINARY, 1, 1, "1"},
        {BINARY, 7, 7, "1111111"},
        {BINARY, 576, 576, std::string(576, '1')},
        {DECIMAL, 1, 1, "1"},
        {DECIMAL, 4, 2, "15"},
        {DECIMAL, 8, 3, "255"},
        {DECIMAL, 16, 5, "65535"},
        {DECIMAL, 20, 7, "1048575"},
        {DECIMAL, 31, 10, "2147483647"},
        {DECIMAL, 32, 10, "4294967295"},
        {DECIMAL, 33, 0, ""},
        {DECIMAL, 576, 0, ""},
    };
    for (const Case& c : cases) {
        const WordCodec codec(c.format, c.width);
        EXPECT_EQ(codec.fieldWidth(), c.fieldWidth) << c.width << " bits in format " << c.format;
        EXPECT_EQ(codec.maxValueText(), c.maxValue) << c.width << " bits in format " << c.format;
        EXPECT_EQ(codec.canShow(), c.fieldWidth != 0) << c.width << " bits in format " << c.format;
    }
}

TEST(WordCodec, WordsShowAsACellShowsThemAndTheDefaultEditWithoutLeadingZeros)
{
    struct Case {
        NumFormat format;
        std::uint32_t width;
        std::uint64_t value;
        std::string cell;
        std::string valueText;
    };
    const Case cases[] = {
        {HEXADECIMAL, 8, 0x0A, "0A", "A"},
        {HEXADECIMAL, 7, 0xFF, "7F", "7F"},   // bits above the width are not shown
        {HEXADECIMAL, 1, 0, "0", "0"},
        {HEXADECIMAL, 36, 0x123456789, "123456789", "123456789"},
        {HEXADECIMAL, 64, 0xF, "000000000000000F", "F"},
        {BINARY, 7, 5, "0000101", "101"},
        {BINARY, 1, 1, "1", "1"},
        {DECIMAL, 8, 7, "7", "7"},
        {DECIMAL, 32, 0xFFFFFFFF, "4294967295", "4294967295"},
        {DECIMAL, 7, 0xFF, "127", "127"},
        {DECIMAL, 33, 1, WordCodec::kDecimalPlaceholder, WordCodec::kDecimalPlaceholder},
    };
    for (const Case& c : cases) {
        const WordCodec codec(c.format, c.width);
        const UnlimitedVoid w = word(c.value, c.width);
        EXPECT_EQ(codec.encode(w), c.cell) << c.value << " at " << c.width << " bits in format " << c.format;
        EXPECT_EQ(encodedInto(codec, w), c.cell) << c.value << " at " << c.width << " bits in format " << c.format;
        EXPECT_EQ(codec.encodeValue(w), c.valueText) << c.value << " at " << c.width << " bits in format " << c.format;
    }
}

TEST(WordCodec, BitsAboveTheWidthInTheGivenBytesAreNotShown)
{
    const std::uint8_t ones[] = {0xFF, 0xFF};
    struct Case {
        NumFormat format;
        std::uint32_t width;
        std::string cell;
    };
    const Case cases[] = {{HEXADECIMAL, 7, "7F"}, {HEXADECIMAL, 9, "1FF"}, {BINARY, 3, "111"}, {DECIMAL, 7, "127"}};
    for (const Case& c : cases) {
        const WordCodec codec(c.format, c.width);
        std::string text(codec.maxEncodedLength(), '?');
        text.resize(codec.encodeInto(ones, text.data()));
        EXPECT_EQ(text, c.cell) << c.width << " bits in format " << c.format;
    }
}

TEST(WordCodec, TextsBecomeWordsOrAreRefusedWithTheirReason)
{
    struct Case {
        NumFormat format;
        std::uint32_t width;
        std::string text;
        int status;
        std::uint64_t value;
    };
    const Case cases[] = {
        {HEXADECIMAL, 8, "ff", WordCodec::WORD_VALID, 0xFF},
        {HEXADECIMAL, 8, "00000000000000000000FF", WordCodec::WORD_VALID, 0xFF},
        {HEXADECIMAL, 8, "100", WordCodec::WORD_TOO_WIDE, 0},
        {HEXADECIMAL, 7, "7F", WordCodec::WORD_VALID, 0x7F},
        {HEXADECIMAL, 7, "80", WordCodec::WORD_TOO_WIDE, 0},
        {HEXADECIMAL, 1, "2", WordCodec::WORD_TOO_WIDE, 0},
        // A prefix is taken only where it names the radix; elsewhere its letter is a digit or not.
        {HEXADECIMAL, 8, "0x1", WordCodec::WORD_VALID, 1},
        {HEXADECIMAL, 8, "0XfF", WordCodec::WORD_VALID, 0xFF},
        {HEXADECIMAL, 8, "0x100", WordCodec::WORD_TOO_WIDE, 0},
        {HEXADECIMAL, 8, "0x", WordCodec::WORD_NOT_A_NUMBER, 0},
        {HEXADECIMAL, 8, "0x0x1", WordCodec::WORD_NOT_A_NUMBER, 0},
        {HEXADECIMAL, 8, "0b1", WordCodec::WORD_VALID, 0xB1},
        {HEXADECIMAL, 8, "0b101", WordCodec::WORD_TOO_WIDE, 0},
        {BINARY, 7, "0b101", WordCodec::WORD_VALID, 5},
        {BINARY, 7, "0B1", WordCodec::WORD_VALID, 1},
        {BINARY, 7, "0b", WordCodec::WORD_NOT_A_NUMBER, 0},
        {BINARY, 7, "0x1", WordCodec::WORD_NOT_A_NUMBER, 0},
        {DECIMAL, 8, "0x1", WordCodec::WORD_NOT_A_NUMBER, 0},
        {DECIMAL, 8, "0b1", WordCodec::WORD_NOT_A_NUMBER, 0},
        {HEXADECIMAL, 8, "1 ", WordCodec::WORD_NOT_A_NUMBER, 0},
        {HEXADECIMAL, 8, "", WordCodec::WORD_INVALID, 0},
        {HEXADECIMAL, 576, "1" + std::string(144, '0'), WordCodec::WORD_INVALID, 0},
        {HEXADECIMAL, 576, std::string(200, '0') + "1", WordCodec::WORD_VALID, 1},
        {BINARY, 7, "1111111", WordCodec::WORD_VALID, 0x7F},
        {BINARY, 7, "10000000", WordCodec::WORD_TOO_WIDE, 0},
        {BINARY, 7, "2", WordCodec::WORD_NOT_A_NUMBER, 0},
        {BINARY, 576, "1" + std::string(576, '0'), WordCodec::WORD_INVALID, 0},
        {DECIMAL, 8, "255", WordCodec::WORD_VALID, 255},
        {DECIMAL, 8, "256", WordCodec::WORD_TOO_WIDE, 0},
        {DECIMAL, 31, "2147483647", WordCodec::WORD_VALID, 0x7FFFFFFF},
        {DECIMAL, 31, "2147483648", WordCodec::WORD_TOO_WIDE, 0},
        {DECIMAL, 32, "4294967295", WordCodec::WORD_VALID, 0xFFFFFFFF},
        {DECIMAL, 33, "4294967295", WordCodec::WORD_VALID, 0xFFFFFFFF},
        {DECIMAL, 32, "4294967296", WordCodec::WORD_TOO_LARGE_FOR_DEC, 0},
        {DECIMAL, 576, "00004294967296", WordCodec::WORD_TOO_LARGE_FOR_DEC, 0},
        {DECIMAL, 576, "12", WordCodec::WORD_VALID, 12},
        {DECIMAL, 8, "A", WordCodec::WORD_NOT_A_NUMBER, 0},
        {DECIMAL, 8, "-1", WordCodec::WORD_NOT_A_NUMBER, 0},
    };
    for (const Case& c : cases) {
        const WordCodec codec(c.format, c.width);
        UnlimitedVoid decoded;
        EXPECT_EQ(codec.decode(c.text, decoded), c.status) << '"' << c.text << "\" at " << c.width << " bits";
        std::vector<std::uint8_t> bytes(codec.wordBytes(), 0xAA);
        EXPECT_EQ(codec.decodeInto(c.text, bytes.data()), c.status) << '"' << c.text << "\" at " << c.width << " bits";
        if (c.status != WordCodec::WORD_VALID)
            continue;
        EXPECT_EQ(decoded, word(c.value, c.width)) << c.text;
        EXPECT_EQ(UnlimitedVoid(bytes.data(), bytes.size(), c.width), word(c.value, c.width)) << c.text;
    }
}

TEST(WordCodec, TypingTakesThePrefixAndTheRadixDigitsUpToTheLargestValuesLength)
{
    struct Case {
        NumFormat format;
        std::uint32_t width;
        std::string text;
        bool admitted;
    };
    const Case cases[] = {
        {HEXADECIMAL, 8, "", true},
        {HEXADECIMAL, 8, "FF", true},
        {HEXADECIMAL, 8, "100", false},  // a digit past the largest value's length
        {HEXADECIMAL, 8, "1G", false},
        {HEXADECIMAL, 8, "0x", true},
        {HEXADECIMAL, 8, "0xFF", true},
        {HEXADECIMAL, 8, "0X7f", true},
        {HEXADECIMAL, 8, "0x100", false},
        {HEXADECIMAL, 8, "0b", true},  // hexadecimal digits
        {HEXADECIMAL, 8, "0b1", false},
        {BINARY, 3, "0b101", true},
        {BINARY, 3, "0b1010", false},
        {BINARY, 3, "0x1", false},
        {BINARY, 3, "102", false},
        {DECIMAL, 8, "999", true},  // too large, which is told when it is stored
        {DECIMAL, 8, "2550", false},
        {DECIMAL, 8, "0x1", false},
        {DECIMAL, 33, "1", false},  // decimal cannot show the width
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordCodec(c.format, c.width).admitsTyping(c.text), c.admitted)
            << '"' << c.text << "\" at " << c.width << " bits in format " << c.format;
}

TEST(WordCodec, EveryShownWordReadsBackAsItselfInEveryForm)
{
    std::mt19937 random(13);
    for (const NumFormat format : {HEXADECIMAL, BINARY, DECIMAL})
        for (const std::uint32_t width : {1u, 7u, 8u, 31u, 32u, 33u, 575u, 576u}) {
            const WordCodec codec(format, width);
            if (!codec.canShow())
                continue;
            for (int i = 0; i < 20; ++i) {
                std::vector<unsigned char> bytes(codec.wordBytes());
                for (unsigned char& byte : bytes)
                    byte = static_cast<unsigned char>(random());
                const UnlimitedVoid original(bytes.data(), bytes.size(), width);
                const std::string text = codec.encode(original);
                EXPECT_EQ(encodedInto(codec, original), text) << width << " bits in format " << format;
                EXPECT_LE(text.size(), codec.fieldWidth());
                UnlimitedVoid back;
                ASSERT_EQ(codec.decode(text, back), WordCodec::WORD_VALID) << text;
                EXPECT_EQ(back, original) << text;
            }
        }
}

TEST(WordCodec, DigitsAreThoseOfTheRadixInEitherCase)
{
    struct Case {
        NumFormat format;
        std::string digits;
        std::string others;
    };
    const Case cases[] = {
        {HEXADECIMAL, "0123456789abcdefABCDEF", "gG x-+ \t"},
        {BINARY, "01", "2aA "},
        {DECIMAL, "0123456789", "aA-+ "},
    };
    for (const Case& c : cases) {
        const WordCodec codec(c.format, 8);
        for (const char d : c.digits)
            EXPECT_TRUE(codec.isDigit(d)) << d;
        for (const char o : c.others)
            EXPECT_FALSE(codec.isDigit(o)) << o;
    }
}

TEST(WordCodec, WidthsOutsideAWordsAreRefused)
{
    EXPECT_THROW(WordCodec(HEXADECIMAL, 0), std::invalid_argument);
    EXPECT_THROW(WordCodec(HEXADECIMAL, 577), std::invalid_argument);
    EXPECT_THROW(WordCodec(NumFormat(3), 8), std::invalid_argument);
}

} // namespace
