#pragma once
// Word-addressed Intel HEX as FPGA tools write it for memory blocks: one word a record at its
// word address, its ceil(w/8) bytes most significant first, an extended linear address record
// (04) at each 64 Ki words past the first, an end record.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class IntelHexWordWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;
    std::unique_ptr<ContentFileWriter> sliceWriter() const override;
    std::uint64_t writeSlice(std::uint32_t first, std::uint32_t end) override;
    void writeTail(std::uint64_t records) override;

private:
    void putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count);
};

} // namespace OrvaneCascade
