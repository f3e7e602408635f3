#pragma once
// A plain model of the editor's two-port memory and of the number texts it shows, written
// without the memory-model library so that the editor can be checked against it. The memory
// is one image of units (the narrower port's word), each written or not, and one default
// unit: word a of a port is its units a*k ... a*k+k-1, the first in the low bits. Words are
// at most 64 bits wide, so plain integers serve.

#include "NumGeneral.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ramcontent {

using NumGeneral::NumFormat;

// Indexed by port: 0 write, 1 read.
struct Shape {
    std::uint32_t depth[2];
    std::uint32_t width[2];
};

inline std::uint64_t lowBits(unsigned bits)
{
    return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
}

class RamModel {
public:
    explicit RamModel(const Shape& shape)
        : m_shape(shape), m_units(shape.depth[0] * shape.width[0] / unitWidth()), m_written(m_units.size())
    {
    }

    std::uint32_t depth(int port) const { return m_shape.depth[port]; }
    unsigned width(int port) const { return m_shape.width[port]; }
    unsigned unitWidth() const { return std::min(m_shape.width[0], m_shape.width[1]); }
    // The port whose word is the unit; the write port when both are as wide.
    int narrowerPort() const { return width(1) < width(0) ? 1 : 0; }
    // Only a port no wider than the other has a default data edit.
    bool hasDefaultEdit(int port) const { return width(port) <= width(1 - port); }

    std::uint64_t word(int port, std::uint32_t address) const
    {
        std::uint64_t value = 0;
        for (unsigned k = 0; k < perWord(port); ++k) {
            const std::size_t unit = address * perWord(port) + k;
            value |= std::uint64_t(m_written[unit] ? m_units[unit] : m_default) << (k * unitWidth());
        }
        return value;
    }
    void setWord(int port, std::uint32_t address, std::uint64_t value)
    {
        for (unsigned k = 0; k < perWord(port); ++k) {
            const std::size_t unit = address * perWord(port) + k;
            m_units[unit] = std::uint32_t((value >> (k * unitWidth())) & lowBits(unitWidth()));
            m_written[unit] = true;
        }
    }
    std::uint64_t defaultWord(int port) const
    {
        std::uint64_t value = 0;
        for (unsigned k = 0; k < perWord(port); ++k)
            value |= std::uint64_t(m_default) << (k * unitWidth());
        return value;
    }
    std::uint32_t defaultUnit() const { return m_default; }
    void setDefaultUnit(std::uint32_t unit) { m_default = unit; }
    void erase() { std::fill(m_written.begin(), m_written.end(), false); }
    // The word's units become unwritten: it reads as the default again.
    void clearWord(int port, std::uint32_t address)
    {
        for (unsigned k = 0; k < perWord(port); ++k)
            m_written[address * perWord(port) + k] = false;
    }
    bool operator==(const RamModel&) const = default;

private:
    unsigned perWord(int port) const { return width(port) / unitWidth(); }

    Shape m_shape;
    std::vector<std::uint32_t> m_units;
    std::vector<bool> m_written;
    std::uint32_t m_default = 0;
};

inline unsigned baseOf(NumFormat format)
{
    return format == NumGeneral::BINARY ? 2 : format == NumGeneral::DECIMAL ? 10 : 16;
}

inline int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

inline bool isDigitOf(char c, NumFormat format)
{
    return digitValue(c) < int(baseOf(format));
}

// The fewest digits, upper-case.
inline std::string numberText(std::uint64_t value, NumFormat format)
{
    const unsigned base = baseOf(format);
    std::string text;
    do {
        text.insert(text.begin(), "0123456789ABCDEF"[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

// A word as the grid shows it: all ceil(w/4) hexadecimal or w binary digits, decimal with
// the fewest.
inline std::string dataText(std::uint64_t value, unsigned width, NumFormat format)
{
    std::string text = numberText(value, format);
    const std::size_t digits = format == NumGeneral::HEXADECIMAL ? (width + 3) / 4
                               : format == NumGeneral::BINARY    ? width
                                                                 : 0;
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

// How many characters a word of the width takes in the format.
inline std::size_t fieldWidth(unsigned width, NumFormat format)
{
    return dataText(lowBits(width), width, format).size();
}

// The text after the prefix that names the radix ("0x" in hexadecimal, "0b" in binary, either
// case), where it starts with one.
inline std::string withoutPrefix(const std::string& text, NumFormat format)
{
    const char letter = format == NumGeneral::HEXADECIMAL ? 'x' : format == NumGeneral::BINARY ? 'b' : 0;
    if (letter && text.size() >= 2 && text[0] == '0' && (text[1] == letter || text[1] == letter - 'a' + 'A'))
        return text.substr(2);
    return text;
}

// Whether a field that takes a word holds the text while it is typed: a prefix, then digits of
// the radix, no more of them than the field takes.
inline bool admitsTyping(const std::string& text, unsigned width, NumFormat format)
{
    const std::string digits = withoutPrefix(text, format);
    return digits.size() <= fieldWidth(width, format)
           && std::all_of(digits.begin(), digits.end(), [format](char c) { return isDigitOf(c, format); });
}

// A typed number: its value (saturated at 2^64 - 1), or that it is none.
struct Number {
    bool isNumber;
    std::uint64_t value;
};

inline Number parseNumber(const std::string& given, NumFormat format)
{
    const std::string text = withoutPrefix(given, format);
    if (given.empty())
        return {false, 0};
    if (text.empty())
        return {false, 0};
    constexpr std::uint64_t kSaturated = ~std::uint64_t(0);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!isDigitOf(c, format))
            return {false, 0};
        const auto digit = std::uint64_t(digitValue(c));
        value = value > (kSaturated - digit) / baseOf(format) ? kSaturated : value * baseOf(format) + digit;
    }
    return {true, value};
}

} // namespace ramcontent
