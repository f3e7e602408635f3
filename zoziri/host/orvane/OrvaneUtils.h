#pragma once
// Words of any width and their number texts.

#include "NumGeneral.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneUtils {

// A word of any width: little-endian bytes and a width in bits. Built from a value or from
// bytes it keeps only the low `width` bits. Only numStringToUVoid may leave bits above the
// width set, so that a memory can tell a word too large for it.
class UnlimitedVoid {
public:
    UnlimitedVoid() = default;
    UnlimitedVoid(std::uint32_t value, unsigned width);
    UnlimitedVoid(const unsigned char* bytes, std::size_t count, unsigned width);

    unsigned getWidth() const noexcept { return m_width; }
    const std::vector<unsigned char>& getBytes() const noexcept { return m_bytes; }
    // True when any bit at or above `width` is set.
    bool hasBitsAbove(unsigned width) const noexcept;
    bool isZero() const noexcept;

    friend bool operator==(const UnlimitedVoid& a, const UnlimitedVoid& b) noexcept;

private:
    friend int numStringToUVoid(const std::string&, NumGeneral::NumFormat, unsigned, UnlimitedVoid&);
    std::vector<unsigned char> m_bytes; // ceil(width / 8) bytes at least; more only from text
    unsigned m_width = 0;
};

// Status of validateNumStringToUVoid.
enum NumStringStatus : int {
    NUMSTRING_VALID = 1,
    NUMSTRING_NOT_A_NUMBER = 2,   // a character that is not a digit of the radix
    NUMSTRING_INVALID = 3,        // empty, or more digits than a 576-bit word can need
    NUMSTRING_TOO_LARGE_FOR_DEC = 4,
};

// Checked in this order: 3 empty; 2 a non-digit; 4 decimal above 2^32 - 1; 3 more significant
// digits than a 576-bit word needs; otherwise 1.
int validateNumStringToUVoid(const std::string& text, NumGeneral::NumFormat format);
// Converts text into out with the given width, keeping every bit of the text's value (also
// above the width). Returns 1, or the validateNumStringToUVoid status that failed.
int numStringToUVoid(const std::string& text, NumGeneral::NumFormat format, unsigned width, UnlimitedVoid& out);
// Writes the low width bits: hexadecimal as exactly ceil(w/4) digits, binary as exactly w
// digits, decimal with the fewest digits. Returns 1, or 0 for an unknown format.
int uvoidToNumString(const UnlimitedVoid& word, NumGeneral::NumFormat format, std::string& out);
// Decimal value of little-endian bytes, fewest digits ("0" for zero).
std::string byteArrayToDecString(const unsigned char* bytes, std::size_t count);

} // namespace OrvaneUtils
