#pragma once
// Number texts of the memory-model library: radixes, digits, conversions between
// 32-bit values and digit strings. Output digits are upper-case; input takes either case
// and nothing but digits of the base (no sign, prefix, separator or blank).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// What digitPairValue gives for a pair that is not two hexadecimal digits: above any byte.
inline constexpr unsigned kBadDigitPair = 0x100;

// The table that digitPairValue reads: entry c0 + 256 * c1 holds what the characters c0 c1
// give. Built at first use, from kDigitValues: at 64 Ki entries, building it at compile time
// would slow down every file that includes this header.
inline const std::uint16_t* digitPairTable()
{
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> entries(std::size_t{1} << 16, static_cast<std::uint16_t>(kBadDigitPair));
        for (std::size_t first = 0; first < 256; ++first)
            for (std::size_t second = 0; second < 256; ++second) {
                const int high = detail::kDigitValues[first];
                const int low = detail::kDigitValues[second];
                if (high >= 0 && high < 16 && low >= 0 && low < 16)
                    entries[first | second << 8] = static_cast<std::uint16_t>(high * 16 + low);
            }
        return entries;
    }();
    return table.data();
}

// The byte that the two hexadecimal digits at text give (either case), or kBadDigitPair when
// either is none: one look-up, for the file readers' inner loops. table is digitPairTable(),
// which a loop over many pairs fetches once.
inline unsigned digitPairValue(const std::uint16_t* table, const char* text) noexcept
{
    return table[static_cast<unsigned char>(text[0]) | std::size_t{static_cast<unsigned char>(text[1])} << 8];
}

namespace detail {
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

// The two upper-case hexadecimal digits of a byte (not terminated), for the file writers.
constexpr const char* digitPairChars(std::uint8_t value) noexcept
{
    return detail::kDigitPairChars.data() + 2 * std::size_t{value};
}

} // namespace NumGeneral
