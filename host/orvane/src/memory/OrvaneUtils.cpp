#include "OrvaneUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace OrvaneUtils {

namespace {

// The widest word a memory can have; texts with more significant digits than it needs are refused.
constexpr unsigned kMaxWordBits = 576;

struct RadixLimit {
    NumGeneral::NumFormat format;
    std::size_t maxSignificantDigits; // digits of 2^576 - 1 in the radix
};

constexpr std::array<RadixLimit, 3> kRadixLimits{{
    {NumGeneral::BINARY, kMaxWordBits},
    {NumGeneral::DECIMAL, 174},
    {NumGeneral::HEXADECIMAL, kMaxWordBits / 4},
}};

constexpr std::string_view kMaxDecimal32 = "4294967295";

std::size_t maxSignificantDigits(NumGeneral::NumFormat format)
{
    for (const auto& limit : kRadixLimits)
        if (limit.format == format)
            return limit.maxSignificantDigits;
    return 0;
}

std::string_view withoutLeadingZeros(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool exceedsUInt32(std::string_view significant)
{
    return significant.size() > kMaxDecimal32.size()
           || (significant.size() == kMaxDecimal32.size() && significant > kMaxDecimal32);
}

unsigned bitAt(const std::vector<unsigned char>& bytes, std::size_t bit)
{
    const std::size_t byte = bit / 8;
    return byte < bytes.size() ? (unsigned{bytes[byte]} >> (bit % 8)) & 1u : 0u;
}

unsigned nibbleAt(const std::vector<unsigned char>& bytes, std::size_t nibble)
{
    const std::size_t byte = nibble / 2;
    return byte < bytes.size() ? (unsigned{bytes[byte]} >> (4 * (nibble % 2))) & 0xFu : 0u;
}

// Fills bytes from digits of a power-of-two radix, least significant digit first.
void packDigits(std::string_view digits, unsigned bitsPerDigit, std::vector<unsigned char>& bytes)
{
    std::size_t bit = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, bit += bitsPerDigit) {
        const auto value = static_cast<unsigned>(NumGeneral::digitValue(*it));
        bytes[bit / 8] |= static_cast<unsigned char>(value << (bit % 8));
    }
}

} // namespace

int validateNumStringToUVoid(const std::string& text, NumGeneral::NumFormat format)
{
    const unsigned short base = NumGeneral::numFormatToNumBase(format);
    if (text.empty())
        return NUMSTRING_INVALID;
    if (!std::all_of(text.begin(), text.end(), [base](char c) { return NumGeneral::validateNumChar(c, base) == 1; }))
        return NUMSTRING_NOT_A_NUMBER;
    const std::string_view significant = withoutLeadingZeros(text);
    if (format == NumGeneral::DECIMAL && exceedsUInt32(significant))
        return NUMSTRING_TOO_LARGE_FOR_DEC;
    if (significant.size() > maxSignificantDigits(format))
        return NUMSTRING_INVALID;
    return NUMSTRING_VALID;
}

int numStringToUVoid(const std::string& text, NumGeneral::NumFormat format, unsigned width, UnlimitedVoid& out)
{
    const int status = validateNumStringToUVoid(text, format);
    if (status != NUMSTRING_VALID)
        return status;
    const std::string_view significant = withoutLeadingZeros(text);
    std::size_t valueBits = 32;
    if (format == NumGeneral::BINARY)
        valueBits = significant.size();
    else if (format == NumGeneral::HEXADECIMAL)
        valueBits = 4 * significant.size();
    // Bits above the width are kept on purpose: the memory tells such a word as too large.
    std::vector<unsigned char> bytes((std::max<std::size_t>(width, valueBits) + 7) / 8, 0);
    if (format == NumGeneral::DECIMAL) {
        const std::uint32_t value = significant.empty() ? 0 : NumGeneral::numStringToULong(std::string(significant), 10);
        for (std::size_t i = 0; i < sizeof value; ++i)
            bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    } else {
        packDigits(significant, format == NumGeneral::BINARY ? 1 : 4, bytes);
    }
    out.m_bytes = std::move(bytes);
    out.m_width = width;
    return NUMSTRING_VALID;
}

int uvoidToNumString(const UnlimitedVoid& word, NumGeneral::NumFormat format, std::string& out)
{
    const unsigned width = word.getWidth();
    const auto& bytes = word.getBytes();
    switch (format) {
    case NumGeneral::HEXADECIMAL: {
        const std::size_t digits = (width + 3) / 4;
        std::string text(digits, '0');
        for (std::size_t i = 0; i < digits; ++i) {
            unsigned nibble = nibbleAt(bytes, i);
            if (i == digits - 1 && width % 4 != 0)
                nibble &= (1u << (width % 4)) - 1;
            text[digits - 1 - i] = NumGeneral::digitChar(nibble);
        }
        out = std::move(text);
        return 1;
    }
    case NumGeneral::BINARY: {
        std::string text(width, '0');
        for (std::size_t i = 0; i < width; ++i)
            text[width - 1 - i] = static_cast<char>('0' + bitAt(bytes, i));
        out = std::move(text);
        return 1;
    }
    case NumGeneral::DECIMAL: {
        const UnlimitedVoid low(bytes.data(), bytes.size(), width);
        out = byteArrayToDecString(low.getBytes().data(), low.getBytes().size());
        return 1;
    }
    }
    return 0;
}

std::string byteArrayToDecString(const unsigned char* bytes, std::size_t count)
{
    // Little-endian 32-bit limbs, divided by 10^9 until nothing is left.
    std::vector<std::uint32_t> limbs((count + 3) / 4, 0);
    for (std::size_t i = 0; i < count; ++i)
        limbs[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    while (!limbs.empty() && limbs.back() == 0)
        limbs.pop_back();
    if (limbs.empty())
        return "0";

    constexpr std::uint32_t kChunk = 1000000000;
    std::vector<std::uint32_t> chunks; // base-10^9 digits, least significant first
    while (!limbs.empty()) {
        std::uint64_t remainder = 0;
        for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
            const std::uint64_t current = (remainder << 32) | *it;
            *it = static_cast<std::uint32_t>(current / kChunk);
            remainder = current % kChunk;
        }
        chunks.push_back(static_cast<std::uint32_t>(remainder));
        while (!limbs.empty() && limbs.back() == 0)
            limbs.pop_back();
    }

    std::string text = std::to_string(chunks.back());
    for (auto it = chunks.rbegin() + 1; it != chunks.rend(); ++it) {
        const std::string part = std::to_string(*it);
        text.append(9 - part.size(), '0');
        text += part;
    }
    return text;
}

} // namespace OrvaneUtils
