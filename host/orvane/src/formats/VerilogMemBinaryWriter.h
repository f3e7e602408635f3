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
    std::unique_ptr<ContentFileWriter> sliceWriter() const override;
    std::uint64_t writeSlice(std::uint32_t first, std::uint32_t end) override;
    // Eight digits a byte, four times the hexadecimal formats' two.
    std::uint64_t sliceImageBytes(std::uint64_t slicing) const noexcept override { return slicing / 4; }
};

} // namespace OrvaneCascade
