#pragma once
// Coefficient files (COE) of the FPGA flows for block memories: "memory_initialization_radix =
// 2 | 10 | 16;" then "memory_initialization_vector = ...;", the words from address 0 on,
// separated by commas, blanks or line ends. Keywords in any case; the rest of a line after
// a statement's ';' is a comment, and so is a line that starts with ';'. Nothing after the
// vector is read. Fewer words than the port's depth leave the rest unwritten.

#include "StatementReader.h"

namespace OrvaneCascade {

class CoeReader final : public StatementReader {
public:
    using StatementReader::StatementReader;

    std::span<const std::string_view> recordKindNames() const override;
    std::vector<std::pair<std::string, std::string>> headerFields() const override;

    // Whether a file's start (past blanks, as much as is at hand) is a COE's: its first token
    // past comment lines a COE keyword, or comment lines up to the start's end.
    static bool startsCoe(std::string_view start);

protected:
    std::size_t takeTokens(std::string_view text, bool atLineEnd) override;
    [[noreturn]] void refuseUnfinished() const override;

private:
    enum class Step { KEY, EQUALS, RADIX, RADIX_END, VECTOR };
    enum Key { RADIX_KEY, VECTOR_KEY };

    void take(std::string_view token);
    void takeWord(std::string_view token);
    [[noreturn]] void unexpected(std::string_view token) const;

    Step m_step = Step::KEY;
    Key m_key = RADIX_KEY;
    unsigned m_radix = 0;
    std::uint64_t m_words = 0;
    // The last token of the vector was a comma: a word comes next.
    bool m_afterComma = false;
};

} // namespace OrvaneCascade
