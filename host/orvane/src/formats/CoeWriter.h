#pragma once
// Coefficient files (COE) for block memories: radix 16, every word of the port from address
// 0 on, one a line with ceil(w/4) digits, separated by commas and closed by ';'.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class CoeWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;
    std::unique_ptr<ContentFileWriter> sliceWriter() const override;
    void writeHead() override;
    std::uint64_t writeSlice(std::uint32_t first, std::uint32_t end) override;
};

} // namespace OrvaneCascade
