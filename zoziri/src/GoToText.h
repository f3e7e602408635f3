#pragma once
// What the go-to edit takes, in the address radix: one address ("100"), a first and a last
// address ("100-1FF"), or a first address and a count of words ("100+20"). Each number may
// carry the radix's prefix, as a word does ("0x" in hexadecimal, "0b" in binary).

#include "NumGeneral.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ZoziriEditor {

class GoToText {
public:
    enum Status {
        VALID,
        NOT_A_NUMBER,        // label names the number: "address" or "word count"
        TOO_LARGE,           // beyond 32 bits; label as above
        FIRST_OUT_OF_RANGE,  // the first address is not below the depth
        LAST_OUT_OF_RANGE,   // the last address is before the first or not below the depth
        COUNT_OUT_OF_RANGE,  // no words, or more than there are from the first address
    };

    // A refusal tells which number, as typed, and, for the range refusals, the bounds it must
    // keep, written in the address radix: "label \"value\" is not between lower and upper".
    struct Parsed {
        Status status = NOT_A_NUMBER;
        bool firstRead = false;   // the first number was one, though it may lie out of range
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        bool range = false;       // a last address or a count was given
        std::string label;
        std::string value;
        std::string lower;
        std::string upper;
    };

    // depth: the port's, at least 1.
    GoToText(NumGeneral::NumFormat format, std::uint32_t depth) noexcept;

    // Whether the edit may hold the text while it is typed: at most one '-' or '+', and on each
    // side of it the radix's prefix or none, then digits of the radix, no more of them than the
    // last address has (a count: than the depth has). Either side may still be empty.
    bool admitsTyping(std::string_view text) const noexcept;

    Parsed parse(std::string_view text) const;

private:
    bool admitsNumber(std::string_view text, unsigned maxDigits) const noexcept;
    // Parses one number into value; false, with the refusal in parsed, when it is none.
    bool parseNumber(std::string_view text, const char* label, std::uint32_t& value, Parsed& parsed) const;
    std::string addressText(std::uint32_t address) const;

    NumGeneral::NumFormat m_format;
    std::uint32_t m_depth;
    unsigned short m_base;
};

} // namespace ZoziriEditor
