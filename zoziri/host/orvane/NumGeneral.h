#pragma once
// Number texts of the memory-model library: radixes, digits, conversions between
// 32-bit values and digit strings. Output digits are upper-case; input takes either case
// and nothing but digits of the base (no sign, prefix, separator or blank).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace NumGeneral {

enum NumFormat : int {
    BINARY = 0,
    DECIMAL = 1,
    HEXADECIMAL = 2,
};

// 2, 10, 16; throws std::invalid_argument for a value outside the enumeration.
unsigned short numFormatToNumBase(NumFormat format);
// "binary", "decimal", "hexadecimal"; throws std::invalid_argument otherwise.
std::string numFormatToFormatName(NumFormat format);

// The fewest digits ("0" for zero). base 2..16.
std::string uLongToNumString(std::uint32_t value, unsigned short base);
// Number of digits uLongToNumString writes.
unsigned numDigitsInULong(std::uint32_t value, unsigned short base);
// Drops leading '0's, keeping one "0" for a text of zeros only; an empty text stays empty.
std::string removeLeadingZeros(const std::string& text);
// Throws std::invalid_argument for an empty text or a character that is not a digit of
// the base, std::out_of_range for a value above 2^32 - 1.
std::uint32_t numStringToULong(const std::string& text, unsigned short base);
// Compares the numbers written by a and b (leading zeros ignored): 1 a > b, 0 equal, -1 less.
// A character that is not a digit of the base counts as the digit 0.
int compairNumStrings(const std::string& a, const std::string& b, unsigned short base);
// 1 when c is a digit of the base, 0 otherwise.
int validateNumChar(char c, unsigned short base);

namespace detail {
constexpr std::array<std::int8_t, 256> makeDigitTable() noexcept
{
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int d = 0; d < 10; ++d)
        table[static_cast<unsigned char>('0' + d)] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) {
        table[static_cast<unsigned char>('A' + d)] = static_cast<std::int8_t>(10 + d);
        table[static_cast<unsigned char>('a' + d)] = static_cast<std::int8_t>(10 + d);
    }
    return table;
}
inline constexpr std::array<std::int8_t, 256> kDigitValues = makeDigitTable();
} // namespace detail

// Value of a digit character in any base up to 16, or -1; the one table every parser uses.
// Inline, since the file readers call it for every character.
constexpr int digitValue(char c) noexcept
{
    return detail::kDigitValues[static_cast<unsigned char>(c)];
}

// Upper-case digit of a value 0..15; the one table every writer uses.
constexpr char digitChar(unsigned value) noexcept
{
    return "0123456789ABCDEF"[value & 0xFu];
}

// What digitPairValue adds for a pair that is not two hexadecimal digits: a bit far above
// any byte, so that a sum of up to 4096 pair values still shows whether any pair was bad.
inline constexpr std::uint32_t kBadDigitPair = std::uint32_t{1} << 20;

namespace detail {
// The first or the second digit's part of a byte value, derived from kDigitValues.
constexpr std::array<std::uint32_t, 256> makePairHalfTable(unsigned shift) noexcept
{
    std::array<std::uint32_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        const int value = kDigitValues[c];
        table[c] = value >= 0 && value < 16 ? static_cast<std::uint32_t>(value) << shift : kBadDigitPair;
    }
    return table;
}
inline constexpr std::array<std::uint32_t, 256> kFirstDigitOfPair = makePairHalfTable(4);
inline constexpr std::array<std::uint32_t, 256> kSecondDigitOfPair = makePairHalfTable(0);

constexpr std::array<char, 512> makeDigitPairChars() noexcept
{
    std::array<char, 512> pairs{};
    for (unsigned value = 0; value < 256; ++value) {
        pairs[2 * value] = digitChar(value >> 4);
        pairs[2 * value + 1] = digitChar(value);
    }
    return pairs;
}
inline constexpr std::array<char, 512> kDigitPairChars = makeDigitPairChars();
} // namespace detail

// The byte that the two hexadecimal digits at text give (either case), with kBadDigitPair
// added when either is no hexadecimal digit. Two look-ups, for the file readers' inner loops.
constexpr std::uint32_t digitPairValue(const char* text) noexcept
{
    return detail::kFirstDigitOfPair[static_cast<unsigned char>(text[0])]
           | detail::kSecondDigitOfPair[static_cast<unsigned char>(text[1])];
}

// The two upper-case hexadecimal digits of a byte (not terminated), for the file writers.
constexpr const char* digitPairChars(std::uint8_t value) noexcept
{
    return detail::kDigitPairChars.data() + 2 * std::size_t{value};
}

} // namespace NumGeneral
