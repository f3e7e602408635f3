#include "NumGeneral.h"

#include <array>
#include <stdexcept>

namespace NumGeneral {

namespace {

struct FormatEntry {
    NumFormat format;
    unsigned short base;
    const char* name;
};

constexpr std::array<FormatEntry, 3> kFormats{{
    {BINARY, 2, "binary"},
    {DECIMAL, 10, "decimal"},
    {HEXADECIMAL, 16, "hexadecimal"},
}};

const FormatEntry& formatEntry(NumFormat format)
{
    for (const auto& entry : kFormats)
        if (entry.format == format)
            return entry;
    throw std::invalid_argument("EXCEPTION: Unknown number format!");
}

void checkBase(unsigned short base)
{
    if (base < 2 || base > 16)
        throw std::invalid_argument("EXCEPTION: Number base outside 2..16!");
}

// Digit value for comparisons: a character that is not a digit of the base counts as 0.
unsigned compareDigit(char c, unsigned short base)
{
    const int value = digitValue(c);
    return value >= 0 && value < base ? static_cast<unsigned>(value) : 0u;
}

std::string_view significantPart(std::string_view text, unsigned short base)
{
    std::size_t first = 0;
    while (first < text.size() && compareDigit(text[first], base) == 0)
        ++first;
    return text.substr(first);
}

} // namespace

unsigned short numFormatToNumBase(NumFormat format)
{
    return formatEntry(format).base;
}

std::string numFormatToFormatName(NumFormat format)
{
    return formatEntry(format).name;
}

std::string uLongToNumString(std::uint32_t value, unsigned short base)
{
    checkBase(base);
    char buffer[32];
    std::size_t pos = sizeof buffer;
    do {
        buffer[--pos] = digitChar(value % base);
        value /= base;
    } while (value != 0);
    return std::string(buffer + pos, sizeof buffer - pos);
}

unsigned numDigitsInULong(std::uint32_t value, unsigned short base)
{
    checkBase(base);
    unsigned digits = 1;
    while (value >= base) {
        value /= base;
        ++digits;
    }
    return digits;
}

std::string removeLeadingZeros(const std::string& text)
{
    const std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos)
        return text.empty() ? text : std::string("0");
    return text.substr(first);
}

std::uint32_t numStringToULong(const std::string& text, unsigned short base)
{
    checkBase(base);
    if (text.empty())
        throw std::invalid_argument("Not a number: empty text");
    std::uint64_t value = 0;
    bool overflow = false;
    for (const char c : text) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base)
            throw std::invalid_argument("Not a number of base " + std::to_string(base) + ": " + text);
        if (!overflow) {
            value = value * base + static_cast<unsigned>(digit);
            overflow = value > UINT32_MAX;
        }
    }
    if (overflow)
        throw std::out_of_range("Number above 2^32 - 1: " + text);
    return static_cast<std::uint32_t>(value);
}

int compairNumStrings(const std::string& a, const std::string& b, unsigned short base)
{
    const std::string_view sa = significantPart(a, base);
    const std::string_view sb = significantPart(b, base);
    if (sa.size() != sb.size())
        return sa.size() > sb.size() ? 1 : -1;
    for (std::size_t i = 0; i < sa.size(); ++i) {
        const unsigned da = compareDigit(sa[i], base);
        const unsigned db = compareDigit(sb[i], base);
        if (da != db)
            return da > db ? 1 : -1;
    }
    return 0;
}

int validateNumChar(char c, unsigned short base)
{
    const int value = digitValue(c);
    return value >= 0 && value < base ? 1 : 0;
}

} // namespace NumGeneral
