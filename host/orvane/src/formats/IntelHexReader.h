#pragma once
// Intel HEX: records 00 data, 01 end, 02 extended segment address, 03 start segment
// address, 04 extended linear address, 05 start linear address.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class IntelHexReader final : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    std::span<const std::string_view> recordKindNames() const override;

protected:
    bool parseLine(std::string_view line) override;
    bool lineBreakFailsRecord() const noexcept override { return true; }

private:
    void putData(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count);
    // Whether count bytes from offset run past the end of the 64 KiB segment of an 02 record.
    bool wrapsSegment(std::uint32_t offset, std::size_t count) const noexcept
    {
        return m_segmented && offset + count > kSegment;
    }
    void requireLength(std::size_t count, std::size_t expected, std::string_view record) const;
    // The address records and the start records carry no offset.
    void requireNoOffset(std::uint32_t offset, std::string_view record) const;

    static constexpr std::uint64_t kSegment = 0x10000;

    // Set by the last 02 or 04 record; a later one replaces it.
    std::uint64_t m_base = 0;
    // After an 02 record offsets wrap inside the 64 KiB segment.
    bool m_segmented = false;
};

} // namespace OrvaneCascade
