#pragma once
// Intel HEX as objcopy writes it: 16 data bytes per record, an extended linear address
// record (04) at each 64 KiB boundary past the first, an end record.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class IntelHexWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;
    std::unique_ptr<ContentFileWriter> sliceWriter() const override;
    std::size_t blockAlignment() const noexcept override;
    std::uint64_t writeSlice(std::uint32_t first, std::uint32_t end) override;
    void writeTail(std::uint64_t records) override;

private:
    void putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count);
};

} // namespace OrvaneCascade
