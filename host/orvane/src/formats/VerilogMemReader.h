#pragma once
// Verilog memory files as $readmemh reads them: hexadecimal words separated by blanks, line
// ends or comments ("//" to the line's end, "/*" to "*/" across lines), "@address" tokens
// (word addresses) that move the next word, '_' inside words and addresses.
// Each word is handed on as the port's bytes of that word address.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class VerilogMemReader : public ContentFileReader {
public:
    VerilogMemReader(std::istream& in, ContentRecordSink& sink) : VerilogMemReader(in, sink, 4) {}

    std::span<const std::string_view> recordKindNames() const override;
    // VERILOG_MEM_BINARY where every word is the port's width of 0s and 1s, more digits than a
    // hexadecimal word needs: the file is almost surely binary.
    CascadeConverter::FileFormat likelyFormat() const noexcept override;

    // A piece of a large file starts at the address and in the comment a survey of the pieces
    // before it tells.
    bool readsInPieces() const noexcept override { return true; }
    std::unique_ptr<ContentPieceSurvey> makePieceSurvey() const override;
    void resumeFrom(const ContentPieceSurvey& survey) override;
    // Hands on the words read and whether all looked binary.
    std::optional<ContentFileError> continueFrom(const ContentFileReader& previous) override;

protected:
    // digitBits: 4 where words are hexadecimal, 1 where they are binary ($readmemb); addresses
    // are hexadecimal in both.
    VerilogMemReader(std::istream& in, ContentRecordSink& sink, unsigned digitBits)
        : ContentFileReader(in, sink), m_digitBits(digitBits)
    {
    }

    // The lines, then a comment left open is refused at the line that opened it.
    void readContent() override;
    bool parseLine(std::string_view line) override;
    // $readmemh takes any number of words on one line.
    bool linesAreRecords() const noexcept override { return false; }
    bool wordAddressed() const noexcept override { return true; }
    std::size_t takeLineStart(std::string_view start) override;

private:
    // Takes the tokens of text; at a line's end the last one is whole, otherwise it may go
    // on and is left. Returns how many characters were taken.
    std::size_t takeTokens(std::string_view text, bool atLineEnd);
    void setAddress(std::string_view digits);
    void putWord(std::string_view digits);
    // digits into the word's ceil(width / 8) bytes, which hold zeros; true where the value needs
    // more than width bits. A digit that is none fails here.
    bool readWord(std::string_view digits, std::uint32_t width, std::uint8_t* word) const;
    // The next word's address for messages, in the file's own notation.
    std::string addressText() const;
    [[noreturn]] void refuseDigit(char c, unsigned digitBits) const;
    // The first character of digits, from the left, that is no digit of digitBits bits.
    [[noreturn]] void refuseFirstBadDigit(std::string_view digits, unsigned digitBits) const;
    // Calls fn(digit value) for each digit of digitBits bits from the least significant,
    // skipping '_'.
    template <typename Fn>
    void forEachDigitFromLow(std::string_view digits, unsigned digitBits, Fn fn) const;
    // Whether a word's digits are the port's width of 0s and 1s, more than a hexadecimal word needs.
    bool looksBinary(std::string_view digits) const noexcept;

    unsigned m_digitBits;
    // Every word so far looked binary.
    bool m_allWordsLookBinary = true;
    std::uint64_t m_words = 0;

    std::uint64_t m_address = 0;
    // The digits of an address beyond every memory, as far as a message shows them; empty
    // while m_address holds the address.
    std::string m_farAddress;
    // A long line's start that was taken ended inside a "//" comment: the rest of the line is one.
    bool m_inComment = false;
    // Inside a comment between "/*" and "*/", opened at m_blockCommentLine; 0 where a piece
    // before this one opened it.
    bool m_inBlockComment = false;
    std::uint64_t m_blockCommentLine = 0;
};

} // namespace OrvaneCascade
