#pragma once
// The shared part of the formats of keyword statements and words (MIF, COE): tokens run on
// across lines, a line of any length is taken in pieces, a comment may run to the line's end,
// the content ends where the format says so, and a file that stops before that is refused.
// The addresses count words.

#include "ContentFileReader.h"

#include <string>
#include <string_view>

namespace OrvaneCascade {

class StatementReader : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    // start past its blanks, line ends and comments (lineComment to the line's end, between
    // two blockComment where that is not 0); empty when nothing else comes in it.
    static std::string_view pastComments(std::string_view start, std::string_view lineComment, char blockComment);

protected:
    // Takes the tokens of text. Where text is a line's start (atLineEnd false) it may end inside
    // a token, which is left to come again with more. Returns how many characters were taken.
    virtual std::size_t takeTokens(std::string_view text, bool atLineEnd) = 0;
    // Refuses a file that stops before the content's end, saying what it was expected to give.
    [[noreturn]] virtual void refuseUnfinished() const = 0;

    // The rest of the line is a comment: returns text's size, all of it taken.
    std::size_t skipLine(std::string_view text, bool atLineEnd) noexcept
    {
        m_inLineComment = !atLineEnd;
        return text.size();
    }
    void finish() noexcept { m_finished = true; }
    bool finished() const noexcept { return m_finished; }

private:
    void readContent() final;
    bool parseLine(std::string_view line) final;
    bool linesAreRecords() const noexcept final { return false; }
    bool wordAddressed() const noexcept final { return true; }
    std::size_t takeLineStart(std::string_view start) final;

    // A long line's start that was taken ended inside a comment: the rest of the line is one.
    bool m_inLineComment = false;
    bool m_finished = false;
};

} // namespace OrvaneCascade
