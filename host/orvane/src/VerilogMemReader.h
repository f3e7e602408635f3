#pragma once
// Verilog memory files as $readmemh reads them: hexadecimal words separated by blanks or
// line ends, "@address" tokens (word addresses) that move the next word, "//" comments.
// Each word is handed on as the port's bytes of that word address.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class VerilogMemReader final : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    std::span<const std::string_view> recordKindNames() const override;

protected:
    bool parseLine(std::string_view line) override;
    // $readmemh takes any number of words on one line.
    bool linesAreRecords() const noexcept override { return false; }

private:
    void setAddress(std::string_view digits);
    void putWord(std::string_view digits);
    [[noreturn]] void refuseDigit(char c) const;
    // Calls fn(digit value) for each digit from the least significant, skipping '_'.
    template <typename Fn>
    void forEachDigitFromLow(std::string_view digits, Fn fn) const;

    std::uint64_t m_address = 0;
};

} // namespace OrvaneCascade
