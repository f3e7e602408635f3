#pragma once
// A raw binary image, as objcopy -O binary writes it: the memory's bytes from byte 0 on, each
// word's least significant byte first, with nothing around them. A file longer than the
// memory is refused with both sizes; a shorter one leaves the rest unwritten.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class RawBinaryReader final : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    std::span<const std::string_view> recordKindNames() const override;

protected:
    void readContent() override;
    // Never called: a raw image has no lines.
    bool parseLine(std::string_view) override { return false; }

private:
    [[noreturn]] void failTooLong(std::uint64_t read);
};

} // namespace OrvaneCascade
