#include "WordCodec.h"

#include "OrvaneCascade.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace ZoziriEditor {

namespace {

constexpr std::uint32_t kMaxWidth = OrvaneCascade::CascadeConverter::kMaxWidth;
constexpr std::size_t kPlaceholderLength = sizeof WordCodec::kDecimalPlaceholder - 1;
constexpr std::string_view kMaxDecimal32 = "4294967295";

std::uint32_t lowOnes(std::uint32_t width)
{
    return width >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << width) - 1;
}

std::uint32_t computeFieldWidth(NumGeneral::NumFormat format, std::uint32_t width)
{
    switch (format) {
    case NumGeneral::HEXADECIMAL:
        return (width + 3) / 4;
    case NumGeneral::BINARY:
        return width;
    case NumGeneral::DECIMAL:
        return width > WordCodec::kMaxDecimalWidth ? 0 : NumGeneral::numDigitsInULong(lowOnes(width), 10);
    }
    throw std::invalid_argument("EXCEPTION: Unknown number format encountered!");
}

unsigned bitOf(const std::uint8_t* word, std::size_t bit)
{
    return (unsigned{word[bit / 8]} >> (bit % 8)) & 1u;
}

unsigned nibbleOf(const std::uint8_t* word, std::size_t nibble)
{
    return (unsigned{word[nibble / 2]} >> (4 * (nibble % 2))) & 0xFu;
}

std::string_view significantDigits(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

} // namespace

WordCodec::WordCodec(NumGeneral::NumFormat format, std::uint32_t width)
    : m_format(format), m_width(width), m_fieldWidth(computeFieldWidth(format, width)),
      m_base(NumGeneral::numFormatToNumBase(format))
{
    if (width == 0 || width > kMaxWidth)
        throw std::invalid_argument("EXCEPTION: Word width outside 1..576!");
}

bool WordCodec::canShow() const noexcept
{
    return m_format != NumGeneral::DECIMAL || m_width <= kMaxDecimalWidth;
}

std::string WordCodec::maxValueText() const
{
    if (!canShow())
        return std::string();
    // More bytes of ones than the width holds, cut to the width: every bit set.
    const std::vector<unsigned char> ones(wordBytes(), 0xFF);
    return encode(OrvaneUtils::UnlimitedVoid(ones.data(), ones.size(), m_width));
}

bool WordCodec::isDigit(char c) const noexcept
{
    // Called for every character of a paste: the base is the codec's own, not looked up.
    const int value = NumGeneral::digitValue(c);
    return value >= 0 && value < m_base;
}

std::string_view WordCodec::radixPrefix(NumGeneral::NumFormat format) noexcept
{
    switch (format) {
    case NumGeneral::HEXADECIMAL:
        return "0x";
    case NumGeneral::BINARY:
        return "0b";
    case NumGeneral::DECIMAL:
        break;
    }
    return {};
}

std::string_view WordCodec::withoutPrefix(std::string_view text) const noexcept
{
    return withoutPrefix(text, m_format);
}

std::string_view WordCodec::withoutPrefix(std::string_view text, NumGeneral::NumFormat format) noexcept
{
    const std::string_view prefix = radixPrefix(format);
    if (prefix.empty() || text.size() < prefix.size() || text[0] != prefix[0] || (text[1] | 0x20) != prefix[1])
        return text;
    return text.substr(prefix.size());
}

bool WordCodec::admitsTyping(std::string_view text) const noexcept
{
    const std::string_view digits = withoutPrefix(text);
    return digits.size() <= m_fieldWidth
           && std::all_of(digits.begin(), digits.end(), [this](char c) { return isDigit(c); });
}

std::string WordCodec::encode(const OrvaneUtils::UnlimitedVoid& word) const
{
    if (!canShow())
        return kDecimalPlaceholder;
    const OrvaneUtils::UnlimitedVoid atWidth(word.getBytes().data(), word.getBytes().size(), m_width);
    std::string text;
    OrvaneUtils::uvoidToNumString(atWidth, m_format, text);
    return m_format == NumGeneral::DECIMAL ? NumGeneral::removeLeadingZeros(text) : text;
}

std::string WordCodec::encodeValue(const OrvaneUtils::UnlimitedVoid& word) const
{
    return canShow() ? NumGeneral::removeLeadingZeros(encode(word)) : std::string(kDecimalPlaceholder);
}

std::size_t WordCodec::maxEncodedLength() const noexcept
{
    return std::max<std::size_t>(m_fieldWidth, kPlaceholderLength);
}

std::size_t WordCodec::encodeInto(const std::uint8_t* word, char* out) const noexcept
{
    switch (m_format) {
    case NumGeneral::HEXADECIMAL: {
        const std::size_t digits = m_fieldWidth;
        for (std::size_t i = 0; i < digits; ++i) {
            unsigned nibble = nibbleOf(word, i);
            if (i == digits - 1 && m_width % 4 != 0)
                nibble &= (1u << (m_width % 4)) - 1;
            out[digits - 1 - i] = NumGeneral::digitChar(nibble);
        }
        return digits;
    }
    case NumGeneral::BINARY:
        for (std::size_t i = 0; i < m_width; ++i)
            out[m_width - 1 - i] = static_cast<char>('0' + bitOf(word, i));
        return m_width;
    case NumGeneral::DECIMAL:
        break;
    }
    if (!canShow()) {
        std::memcpy(out, kDecimalPlaceholder, kPlaceholderLength);
        return kPlaceholderLength;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < wordBytes(); ++i)
        value |= std::uint32_t{word[i]} << (8 * i);
    value &= lowOnes(m_width);
    char digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    std::reverse_copy(digits, digits + count, out);
    return count;
}

int WordCodec::decode(const std::string& text, OrvaneUtils::UnlimitedVoid& out) const
{
    const std::string_view digits = withoutPrefix(text);
    if (digits.size() != text.size() && digits.empty())
        return WORD_NOT_A_NUMBER;
    OrvaneUtils::UnlimitedVoid word;
    const int status = OrvaneUtils::numStringToUVoid(std::string(digits), m_format, m_width, word);
    if (status != OrvaneUtils::NUMSTRING_VALID)
        return status;
    if (word.hasBitsAbove(m_width))
        return WORD_TOO_WIDE;
    out = OrvaneUtils::UnlimitedVoid(word.getBytes().data(), word.getBytes().size(), m_width);
    return WORD_VALID;
}

int WordCodec::decodeInto(std::string_view given, std::uint8_t* out) const noexcept
{
    std::memset(out, 0, wordBytes());
    const std::string_view text = withoutPrefix(given);
    if (given.empty())
        return WORD_INVALID;
    if (text.empty())
        return WORD_NOT_A_NUMBER;
    if (!std::all_of(text.begin(), text.end(), [this](char c) { return isDigit(c); }))
        return WORD_NOT_A_NUMBER;
    const std::string_view significant = significantDigits(text);
    if (m_format == NumGeneral::DECIMAL) {
        if (significant.size() > kMaxDecimal32.size()
            || (significant.size() == kMaxDecimal32.size() && significant > kMaxDecimal32))
            return WORD_TOO_LARGE_FOR_DEC;
        std::uint32_t value = 0;
        for (const char c : significant)
            value = value * 10 + static_cast<std::uint32_t>(NumGeneral::digitValue(c));
        if (m_width < 32 && (value >> m_width) != 0)
            return WORD_TOO_WIDE;
        for (std::size_t i = 0; i < std::min<std::size_t>(4, wordBytes()); ++i)
            out[i] = static_cast<std::uint8_t>(value >> (8 * i));
        return WORD_VALID;
    }
    const unsigned bitsPerDigit = m_format == NumGeneral::BINARY ? 1 : 4;
    if (significant.size() * bitsPerDigit > kMaxWidth)
        return WORD_INVALID;
    if (!significant.empty()) {
        const auto top = static_cast<unsigned>(NumGeneral::digitValue(significant.front()));
        const std::size_t bits = (significant.size() - 1) * bitsPerDigit + std::bit_width(top);
        if (bits > m_width)
            return WORD_TOO_WIDE;
    }
    std::size_t bit = 0;
    for (auto it = significant.rbegin(); it != significant.rend(); ++it, bit += bitsPerDigit)
        out[bit / 8] |= static_cast<std::uint8_t>(static_cast<unsigned>(NumGeneral::digitValue(*it)) << (bit % 8));
    return WORD_VALID;
}

} // namespace ZoziriEditor
