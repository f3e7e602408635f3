#pragma once
// The rules of a word's text at one port width in one radix, as every place that shows or
// takes a word applies them (cell editor, default edit, clipboard, fill, find, inspector):
// the field width, the largest value's text, word to text and back, the digits allowed.
// Decimal shows words of up to 32 bits only; a wider word shows a placeholder instead.

#include "NumGeneral.h"
#include "OrvaneUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZoziriEditor {

class WordCodec {
public:
    static constexpr std::uint32_t kMaxDecimalWidth = 32;
    static constexpr char kDecimalPlaceholder[] = "Too large to display as decimal #";

    // What decode gives: the first four are OrvaneUtils' NumStringStatus values.
    enum WordStatus : int {
        WORD_VALID = OrvaneUtils::NUMSTRING_VALID,
        WORD_NOT_A_NUMBER = OrvaneUtils::NUMSTRING_NOT_A_NUMBER,
        WORD_INVALID = OrvaneUtils::NUMSTRING_INVALID,  // empty, or more digits than 576 bits need
        WORD_TOO_LARGE_FOR_DEC = OrvaneUtils::NUMSTRING_TOO_LARGE_FOR_DEC,
        WORD_TOO_WIDE = 5,  // a number with bits set above the width
    };

    // Throws std::invalid_argument for a format outside the enumeration or a width outside 1..576.
    WordCodec(NumGeneral::NumFormat format, std::uint32_t width);

    NumGeneral::NumFormat format() const noexcept { return m_format; }
    std::uint32_t width() const noexcept { return m_width; }
    std::size_t wordBytes() const noexcept { return (m_width + 7) / 8; }
    // False only for decimal above kMaxDecimalWidth bits.
    bool canShow() const noexcept;
    // Characters of the longest text; 0 when the radix cannot show the width.
    std::uint32_t fieldWidth() const noexcept { return m_fieldWidth; }
    // The text of the word with every bit set; empty when the radix cannot show the width.
    std::string maxValueText() const;
    bool isDigit(char c) const noexcept;
    // The prefix that names the radix, in lower case: "0x" in hexadecimal, "0b" in binary,
    // none in decimal. Taken in either case where a word is read, and only in its own radix.
    static std::string_view radixPrefix(NumGeneral::NumFormat format) noexcept;
    // The text without the radix's prefix, where it starts with one.
    std::string_view withoutPrefix(std::string_view text) const noexcept;
    static std::string_view withoutPrefix(std::string_view text, NumGeneral::NumFormat format) noexcept;
    // Whether a field that takes a word may hold this text while it is typed: the radix's
    // prefix, then digits of the radix, no more of them than the largest value has. Whether
    // the value fits is judged when the text is stored.
    bool admitsTyping(std::string_view text) const noexcept;

    // As a cell shows the word: hexadecimal ceil(w/4) digits, binary w digits, decimal the
    // fewest; the placeholder when the radix cannot show the width.
    std::string encode(const OrvaneUtils::UnlimitedVoid& word) const;
    // The same without leading zeros (one "0" for zero), as the default edit shows it.
    std::string encodeValue(const OrvaneUtils::UnlimitedVoid& word) const;
    // encode's text of the word held in wordBytes() little-endian bytes, written to out, which
    // holds at least maxEncodedLength() characters; returns the characters written. No heap.
    std::size_t encodeInto(const std::uint8_t* word, char* out) const noexcept;
    std::size_t maxEncodedLength() const noexcept;

    // A WordStatus; on WORD_VALID out is the word at this width. The radix's prefix is taken;
    // a prefix alone is no number.
    int decode(const std::string& text, OrvaneUtils::UnlimitedVoid& out) const;
    // decode into wordBytes() little-endian bytes at out, which it zeroes first. No heap.
    int decodeInto(std::string_view text, std::uint8_t* out) const noexcept;

private:
    NumGeneral::NumFormat m_format;
    std::uint32_t m_width;
    std::uint32_t m_fieldWidth;
    int m_base;
};

} // namespace ZoziriEditor
