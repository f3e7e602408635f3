// libFuzzer target: the number texts. A text is read into a word of 1 to 576 bits, written
// back in every radix and read again, and each step is checked against a plain reference
// here: digits taken one at a time into a little-endian byte number, digits given back by
// division. The 32-bit conversions and the comparison of number texts are checked the same way.
//
// The input's first three bytes choose the reading, the rest is the text:
//   0: the text's radix (bits 0-1), and the base 2..16 of the 32-bit conversions (bits 2-5)
//   1-2: the word's width, little-endian, modulo 576, plus 1

#include "NumGeneral.h"
#include "OrvaneUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using OrvaneUtils::UnlimitedVoid;

constexpr unsigned kMaxWidth = 576;

constexpr std::array kFormats{NumGeneral::BINARY, NumGeneral::DECIMAL, NumGeneral::HEXADECIMAL};

struct Reading {
    std::string text;
    NumGeneral::NumFormat format;
    unsigned width;
    unsigned short base32;
};

void check(bool holds, const char* what, const Reading& reading)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: text \"%s\", %s, width %u, base %u\n", what, reading.text.c_str(),
                 NumGeneral::numFormatToFormatName(reading.format).c_str(), reading.width, reading.base32);
    std::abort();
}

// The reference: a number as little-endian bytes, the fewest (none for zero).
using Plain = std::vector<std::uint8_t>;

void trim(Plain& number)
{
    while (!number.empty() && number.back() == 0)
        number.pop_back();
}

int plainDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDigitOf(char c, unsigned base)
{
    const int digit = plainDigit(c);
    return digit >= 0 && static_cast<unsigned>(digit) < base;
}

void multiplyAdd(Plain& number, unsigned base, unsigned digit)
{
    unsigned carry = digit;
    for (std::uint8_t& byte : number) {
        const unsigned product = byte * base + carry;
        byte = static_cast<std::uint8_t>(product);
        carry = product >> 8;
    }
    for (; carry != 0; carry >>= 8)
        number.push_back(static_cast<std::uint8_t>(carry));
}

// The value of text in base; a character that is no digit of it counts as 0.
Plain valueOf(const std::string& text, unsigned base)
{
    Plain number;
    for (const char c : text)
        multiplyAdd(number, base, isDigitOf(c, base) ? static_cast<unsigned>(plainDigit(c)) : 0);
    return number;
}

std::size_t bitLength(const Plain& number)
{
    return number.empty() ? 0 : 8 * (number.size() - 1) + std::bit_width(number.back());
}

Plain lowBits(Plain number, unsigned width)
{
    const std::size_t bytes = (width + 7) / 8;
    if (number.size() >= bytes) {
        number.resize(bytes);
        if (width % 8 != 0)
            number.back() &= static_cast<std::uint8_t>((1u << (width % 8)) - 1);
    }
    trim(number);
    return number;
}

unsigned divide(Plain& number, unsigned divisor)
{
    unsigned remainder = 0;
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
        const unsigned current = remainder << 8 | *it;
        *it = static_cast<std::uint8_t>(current / divisor);
        remainder = current % divisor;
    }
    trim(number);
    return remainder;
}

// Upper-case digits of number in base, at least minDigits of them.
std::string digitsOf(Plain number, unsigned base, std::size_t minDigits)
{
    std::string text;
    while (!number.empty() || text.size() < minDigits)
        text.insert(text.begin(), "0123456789ABCDEF"[divide(number, base)]);
    return text;
}

int compareValues(const Plain& a, const Plain& b)
{
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

unsigned baseOf(NumGeneral::NumFormat format)
{
    return format == NumGeneral::BINARY ? 2 : format == NumGeneral::DECIMAL ? 10 : 16;
}

// What validateNumStringToUVoid must say, and the text's value when it is a number.
int referenceStatus(const std::string& text, NumGeneral::NumFormat format, Plain& value)
{
    const unsigned base = baseOf(format);
    if (text.empty())
        return OrvaneUtils::NUMSTRING_INVALID;
    if (!std::all_of(text.begin(), text.end(), [base](char c) { return isDigitOf(c, base); }))
        return OrvaneUtils::NUMSTRING_NOT_A_NUMBER;
    value = valueOf(text, base);
    if (format == NumGeneral::DECIMAL && bitLength(value) > 32)
        return OrvaneUtils::NUMSTRING_TOO_LARGE_FOR_DEC;
    if (bitLength(value) > kMaxWidth)
        return OrvaneUtils::NUMSTRING_INVALID;
    return OrvaneUtils::NUMSTRING_VALID;
}

// Hexadecimal as exactly ceil(w/4) digits, binary as exactly w, decimal with the fewest.
std::string referenceText(const Plain& low, NumGeneral::NumFormat format, unsigned width)
{
    switch (format) {
    case NumGeneral::BINARY:
        return digitsOf(low, 2, width);
    case NumGeneral::HEXADECIMAL:
        return digitsOf(low, 16, (width + 3) / 4);
    case NumGeneral::DECIMAL:
        break;
    }
    return digitsOf(low, 10, 1);
}

void checkWordTexts(const Reading& reading)
{
    Plain value;
    const int status = referenceStatus(reading.text, reading.format, value);
    check(OrvaneUtils::validateNumStringToUVoid(reading.text, reading.format) == status, "validation status",
          reading);
    UnlimitedVoid word;
    check(OrvaneUtils::numStringToUVoid(reading.text, reading.format, reading.width, word) == status,
          "conversion status", reading);
    if (status != OrvaneUtils::NUMSTRING_VALID)
        return;
    Plain got(word.getBytes().begin(), word.getBytes().end());
    trim(got);
    check(word.getWidth() == reading.width, "the word's width", reading);
    check(got == value, "the word's value", reading);
    check(word.hasBitsAbove(reading.width) == (bitLength(value) > reading.width), "bits above the width", reading);
    check(word.isZero() == value.empty(), "a zero word", reading);

    const Plain low = lowBits(value, reading.width);
    const UnlimitedVoid lowWord(low.data(), low.size(), reading.width);
    for (const NumGeneral::NumFormat format : kFormats) {
        std::string written;
        check(OrvaneUtils::uvoidToNumString(word, format, written) == 1, "writing status", reading);
        check(written == referenceText(low, format, reading.width), "the written text", reading);
        UnlimitedVoid back;
        const bool fitsText = format != NumGeneral::DECIMAL || bitLength(low) <= 32;
        check(OrvaneUtils::numStringToUVoid(written, format, reading.width, back)
                  == (fitsText ? OrvaneUtils::NUMSTRING_VALID : OrvaneUtils::NUMSTRING_TOO_LARGE_FOR_DEC),
              "reading the written text", reading);
        if (fitsText)
            check(back == lowWord && !back.hasBitsAbove(reading.width), "the word read back", reading);
    }
}

void checkDecimalOfBytes(const Reading& reading)
{
    // At most a widest word's bytes: the reference divides digit by digit.
    const std::size_t count = std::min<std::size_t>(reading.text.size(), kMaxWidth / 8);
    Plain bytes(reading.text.begin(), reading.text.begin() + static_cast<std::ptrdiff_t>(count));
    const std::string text = OrvaneUtils::byteArrayToDecString(bytes.data(), bytes.size());
    trim(bytes);
    check(text == digitsOf(bytes, 10, 1), "the decimal text of bytes", reading);
}

void check32BitTexts(const Reading& reading)
{
    const std::string& text = reading.text;
    const unsigned short base = reading.base32;
    std::optional<std::uint32_t> expected;
    bool expectTooLarge = false;
    if (!text.empty() && std::all_of(text.begin(), text.end(), [base](char c) { return isDigitOf(c, base); })) {
        const Plain value = valueOf(text, base);
        expectTooLarge = bitLength(value) > 32;
        if (!expectTooLarge) {
            std::uint32_t number = 0;
            for (std::size_t i = value.size(); i-- > 0;)
                number = number << 8 | value[i];
            expected = number;
        }
    }
    std::optional<std::uint32_t> got;
    bool gotTooLarge = false;
    bool refused = false;
    try {
        got = NumGeneral::numStringToULong(text, base);
    } catch (const std::out_of_range&) {
        gotTooLarge = true;
    } catch (const std::invalid_argument&) {
        refused = true;
    }
    check(got == expected && gotTooLarge == expectTooLarge && refused == (!expected && !expectTooLarge),
          "the 32-bit value", reading);
    if (got) {
        const std::string written = NumGeneral::uLongToNumString(*got, base);
        check(written == digitsOf(valueOf(text, base), base, 1), "the 32-bit text", reading);
        check(NumGeneral::numDigitsInULong(*got, base) == written.size(), "the 32-bit digit count", reading);
    }

    const std::size_t first = text.find_first_not_of('0');
    const std::string withoutZeros = first != std::string::npos ? text.substr(first) : text.empty() ? "" : "0";
    check(NumGeneral::removeLeadingZeros(text) == withoutZeros, "leading zeros removed", reading);
    for (const char c : text)
        check(NumGeneral::validateNumChar(c, base) == (isDigitOf(c, base) ? 1 : 0), "a digit of the base", reading);
    const std::string a = text.substr(0, text.size() / 2);
    const std::string b = text.substr(text.size() / 2);
    check(NumGeneral::compairNumStrings(a, b, base) == compareValues(valueOf(a, base), valueOf(b, base)),
          "the comparison of the text's halves", reading);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 3;
    if (size < kHeader)
        return 0;
    const Reading reading{std::string(reinterpret_cast<const char*>(data + kHeader), size - kHeader),
                          kFormats[(data[0] & 3) % kFormats.size()],
                          (data[1] | unsigned{data[2]} << 8) % kMaxWidth + 1,
                          static_cast<unsigned short>(2 + (data[0] >> 2) % 15)};
    checkWordTexts(reading);
    checkDecimalOfBytes(reading);
    check32BitTexts(reading);
    return 0;
}
