#include "GoToText.h"

#include "AddressText.h"
#include "WordCodec.h"

#include <algorithm>
#include <stdexcept>

namespace ZoziriEditor {

namespace {

constexpr std::string_view kSeparators = "-+";

} // namespace

GoToText::GoToText(NumGeneral::NumFormat format, std::uint32_t depth) noexcept
    : m_format(format), m_depth(depth), m_base(NumGeneral::numFormatToNumBase(format))
{
}

bool GoToText::admitsNumber(std::string_view text, unsigned maxDigits) const noexcept
{
    const std::string_view digits = WordCodec::withoutPrefix(text, m_format);
    return digits.size() <= maxDigits && std::all_of(digits.begin(), digits.end(), [this](char c) {
               return NumGeneral::validateNumChar(c, m_base) == 1;
           });
}

bool GoToText::admitsTyping(std::string_view text) const noexcept
{
    const unsigned addressDigits = NumGeneral::numDigitsInULong(m_depth - 1, m_base);
    const std::size_t separator = text.find_first_of(kSeparators);
    if (separator == std::string_view::npos)
        return admitsNumber(text, addressDigits);
    const std::string_view second = text.substr(separator + 1);
    const unsigned secondDigits = text[separator] == '+' ? NumGeneral::numDigitsInULong(m_depth, m_base) : addressDigits;
    return admitsNumber(text.substr(0, separator), addressDigits) && admitsNumber(second, secondDigits);
}

bool GoToText::parseNumber(std::string_view text, const char* label, std::uint32_t& value, Parsed& parsed) const
{
    try {
        value = NumGeneral::numStringToULong(std::string(WordCodec::withoutPrefix(text, m_format)), m_base);
        return true;
    } catch (const std::out_of_range&) {
        parsed.status = TOO_LARGE;
    } catch (const std::invalid_argument&) {
        parsed.status = NOT_A_NUMBER;
    }
    parsed.label = label;
    parsed.value = std::string(text);
    return false;
}

std::string GoToText::addressText(std::uint32_t address) const
{
    return AddressText::of(address, m_format);
}

GoToText::Parsed GoToText::parse(std::string_view text) const
{
    Parsed parsed;
    const std::size_t separator = text.find_first_of(kSeparators);
    const std::string_view firstText = text.substr(0, separator);
    if (!parseNumber(firstText, "address", parsed.first, parsed))
        return parsed;
    parsed.firstRead = true;
    parsed.last = parsed.first;
    const auto refuse = [&](Status status, const char* label, std::string_view value, std::string lower,
                            std::string upper) {
        parsed.status = status;
        parsed.label = label;
        parsed.value = std::string(value);
        parsed.lower = std::move(lower);
        parsed.upper = std::move(upper);
        return parsed;
    };
    if (parsed.first >= m_depth)
        return refuse(FIRST_OUT_OF_RANGE, "The specified address", firstText, "0", addressText(m_depth - 1));
    if (separator == std::string_view::npos) {
        parsed.status = VALID;
        return parsed;
    }
    parsed.range = true;
    const std::string_view secondText = text.substr(separator + 1);
    const bool counted = text[separator] == '+';
    std::uint32_t second = 0;
    if (!parseNumber(secondText, counted ? "word count" : "address", second, parsed))
        return parsed;
    if (counted) {
        // Against the room left: first + count itself could pass 2^32.
        const std::uint32_t room = m_depth - parsed.first;
        if (second == 0 || second > room)
            return refuse(COUNT_OUT_OF_RANGE, "The word count", secondText, addressText(1), addressText(room));
        parsed.last = parsed.first + second - 1;
    } else {
        if (second < parsed.first || second >= m_depth)
            return refuse(LAST_OUT_OF_RANGE, "The last address", secondText, addressText(parsed.first),
                          addressText(m_depth - 1));
        parsed.last = second;
    }
    parsed.status = VALID;
    return parsed;
}

} // namespace ZoziriEditor
