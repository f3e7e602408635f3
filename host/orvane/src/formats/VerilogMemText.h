#pragma once
// The characters of Verilog memory files as $readmemh and $readmemb cut them into tokens, shared
// by their reader and by the survey of the pieces a large file is read in.

#include "WordDigits.h"

#include <cstdint>

namespace OrvaneCascade::VerilogMemText {

// An address with more bits is beyond every memory, and still far from overflowing once
// multiplied by a word's bytes.
inline constexpr unsigned kAddressBits = 40;

// Blanks inside a line; line ends separate tokens too.
constexpr bool isSeparator(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Any of eight characters below '0': the blanks, the line ends and '/' all are, no digit is.
// Exact for the first such character, which is all a scan for a token's end asks.
inline bool anyBelowDigits(const char* text) noexcept
{
    constexpr std::uint64_t kZeros = 0x3030303030303030;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const std::uint64_t chars = WordDigits::loadChars(text);
    return ((chars - kZeros) & ~chars & kHighBits) != 0;
}

} // namespace OrvaneCascade::VerilogMemText
