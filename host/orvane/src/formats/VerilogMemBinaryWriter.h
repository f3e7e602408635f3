#pragma once
// Verilog memory files for $readmemb: one word per line in address order, exactly w binary
// digits, the most significant first.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class VerilogMemBinaryWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;
};

} // namespace OrvaneCascade
