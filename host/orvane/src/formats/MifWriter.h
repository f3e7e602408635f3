#pragma once
// Memory initialisation files (MIF): the port's WIDTH and DEPTH, hexadecimal addresses and
// words, one entry a line, a run of one word as one range "[A0..A1] : W;".

#include "ContentFileWriter.h"

#include <array>

namespace OrvaneCascade {

class MifWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;

private:
    // The entry of the words [first, first + count), all of them m_runWord.
    void putEntry(std::uint64_t first, std::uint64_t count);

    std::size_t m_addressDigits = 1;
    std::size_t m_wordDigits = 1;
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> m_runWord{};
};

} // namespace OrvaneCascade
