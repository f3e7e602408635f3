#pragma once
// Word-addressed Intel HEX, as FPGA tools write it for memory blocks: the records of Intel HEX,
// their address fields and the 02 and 04 records counting words of the port's width; a data
// record holds whole words of ceil(w/8) bytes, each word's most significant byte first, the
// bits above the width zero.

#include "IntelHexReader.h"

#include <optional>

namespace OrvaneCascade {

class IntelHexWordReader final : public IntelHexReader {
public:
    IntelHexWordReader(std::istream& in, ContentRecordSink& sink) : IntelHexReader(in, sink, true) {}

    // INTEL_HEX_WORDS where every data record held one word, each at the word address after
    // the one before: the file is surely word-addressed.
    CascadeConverter::FileFormat likelyFormat() const noexcept override;

protected:
    void putData(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count) override;
    bool wordAddressed() const noexcept override { return true; }

private:
    std::optional<std::uint64_t> m_lastWord;
    bool m_oneWordRecords = true;
};

} // namespace OrvaneCascade
