#pragma once
// A word written as digits of base 2, 8, 10 or 16, read into its bytes (least significant
// first) at any width up to the widest port: the numbers of the memory-initialisation files.
// Decimal is read exactly at every width, not through a 64-bit number.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace OrvaneCascade {

class WordDigits {
public:
    enum class Status { OK, NO_DIGITS, BAD_DIGIT, TOO_WIDE };
    struct Result {
        Status status = Status::OK;
        // The first character that is no digit of the base, for BAD_DIGIT.
        char badChar = 0;
    };

    // Reads text into the ceil(width / 8) bytes at out. A leading '-' is taken where
    // negative is set, in base 10: the value then stands in two's complement at width, and
    // may reach -2^(width-1). TOO_WIDE: the value needs more than width bits.
    static Result parse(std::string_view text, unsigned base, std::uint32_t width, bool negative, std::uint8_t* out);
    // The same for an address: any value of 64 bits.
    static Result parseNumber(std::string_view text, unsigned base, std::uint64_t& value);
    // Binary digits eight at a time into the ceil(width / 8) bytes at out, which hold zeros;
    // BAD_DIGIT, without the character, for anything but '0' and '1' ('_' too). The binary
    // files' inner loop: a word is hundreds of digits.
    static Status readBinary(std::string_view digits, std::uint32_t width, std::uint8_t* out);
    // Hexadecimal digits two at a time, the same way; BAD_DIGIT, without the character, for
    // anything but a digit ('_' too).
    static Status readHex(std::string_view digits, std::uint32_t width, std::uint8_t* out);
    // Eight characters as one number, the first in its low byte, for the scans eight at a time.
    static std::uint64_t loadChars(const char* text) noexcept
    {
        std::uint64_t chars = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&chars, text, sizeof chars);
        } else {
            for (unsigned i = 0; i < 8; ++i)
                chars |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
        }
        return chars;
    }

private:
    static bool readPowerOfTwo(std::string_view digits, unsigned bitsPerDigit, std::uint32_t width, std::uint8_t* out);
    static bool readDecimal(std::string_view digits, std::uint32_t width, std::uint8_t* out);
    // Replaces the value by its two's complement at width; false when it is below -2^(width-1).
    static bool negate(std::uint32_t width, std::uint8_t* out);
};

} // namespace OrvaneCascade
