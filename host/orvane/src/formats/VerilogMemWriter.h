#pragma once
// Verilog memory files for $readmemh: one word per line in address order, ceil(w/4)
// upper-case hexadecimal digits.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class VerilogMemWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;
    std::unique_ptr<ContentFileWriter> sliceWriter() const override;
    std::uint64_t writeSlice(std::uint32_t first, std::uint32_t end) override;
};

} // namespace OrvaneCascade
