#pragma once
// Intel HEX as objcopy writes it: 16 data bytes per record, an extended linear address
// record (04) at each 64 KiB boundary past the first, an end record.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class IntelHexWriter : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    static constexpr std::uint8_t kData = 0x00;
    static constexpr std::uint8_t kEnd = 0x01;
    static constexpr std::uint8_t kExtendedLinearAddress = 0x04;

    void writeBody() override;
    // An extended linear address record where address's upper 16 bits differ from upper,
    // the last one written (0 before any), which it then holds.
    void putUpperAddress(std::uint64_t address, std::uint64_t& upper);
    void putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count);
};

} // namespace OrvaneCascade
