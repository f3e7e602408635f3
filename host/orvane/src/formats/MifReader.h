#pragma once
// Memory initialisation files (MIF) of the FPGA flows: header statements WIDTH, DEPTH,
// ADDRESS_RADIX and DATA_RADIX in any order, then CONTENT BEGIN, entries "A : W;",
// "A : W0 W1;" (consecutive words), "[A0..A1] : W;" and "[A0..A1] : W0 W1;" (the words
// repeated over the range), and END;. Comments "--" to the line's end and "% ... %" across
// lines; keywords in any case. The file's shape must be the port's: WIDTH its width, DEPTH
// at most its depth.

#include "StatementReader.h"

#include <vector>

namespace OrvaneCascade {

class MifReader final : public StatementReader {
public:
    using StatementReader::StatementReader;

    std::span<const std::string_view> recordKindNames() const override;
    std::vector<std::pair<std::string, std::string>> headerFields() const override;

    // Whether a file's start (past blanks, as much as is at hand) is a MIF's: its first token
    // past comments a header keyword, or comments up to the start's end.
    static bool startsMif(std::string_view start);

protected:
    std::size_t takeTokens(std::string_view text, bool atLineEnd) override;
    [[noreturn]] void refuseUnfinished() const override;
    // "address 12", in ADDRESS_RADIX as the file writes it.
    std::string wordAddressName(std::uint64_t word) const override;

private:
    // What the next token must be.
    enum class Step {
        KEY, EQUALS, VALUE, HEADER_END, BEGIN, ENTRY, RANGE_FIRST, RANGE_DOTS, RANGE_LAST, RANGE_CLOSE, COLON,
        WORDS, END_MARK,
    };
    enum Key : std::size_t { WIDTH, DEPTH, ADDRESS_RADIX, DATA_RADIX, KEY_COUNT };

    void take(std::string_view token);
    void takeHeaderValue(std::string_view token);
    void checkHeader();
    std::uint64_t address(std::string_view token) const;
    void takeWord(std::string_view token);
    // The rest of a range after the words given once: their pattern repeated.
    void repeatPattern();
    void putWordAt(std::uint64_t address, const std::uint8_t* word);
    void require(std::string_view token, std::string_view expected) const;
    [[noreturn]] void unexpected(std::string_view token) const;
    std::string addressText(std::uint64_t address) const;
    std::uint32_t width() const noexcept { return static_cast<std::uint32_t>(m_header[WIDTH]); }
    std::size_t wordBytes() const noexcept { return (width() + 7) / 8; }

    Step m_step = Step::KEY;
    Key m_key = WIDTH;
    // Given values: WIDTH and DEPTH as numbers, a radix as its place among the radixes plus 1;
    // 0 until given.
    std::uint64_t m_header[KEY_COUNT] = {};
    // The entry under way: its first address, the last of a range, the words given so far.
    std::uint64_t m_first = 0;
    std::uint64_t m_last = 0;
    bool m_range = false;
    std::uint64_t m_words = 0;
    // A range's words, for the repetitions after them.
    std::vector<std::uint8_t> m_pattern;
    // Inside "% ... %", opened at m_commentLine.
    bool m_inComment = false;
    std::uint64_t m_commentLine = 0;
};

} // namespace OrvaneCascade
