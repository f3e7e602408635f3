#pragma once
// Word-addressed Intel HEX as FPGA tools write it for memory blocks: one word a record at its
// word address, its ceil(w/8) bytes most significant first, an extended linear address record
// (04) at each 64 Ki words past the first, an end record.

#include "IntelHexWriter.h"

namespace OrvaneCascade {

class IntelHexWordWriter final : public IntelHexWriter {
public:
    using IntelHexWriter::IntelHexWriter;

protected:
    void writeBody() override;
};

} // namespace OrvaneCascade
