#include "IntelHexWriter.h"

#include <array>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kRecordBytes = 16;
constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kExtendedLinearAddress = 0x04;

} // namespace

void IntelHexWriter::writeBody()
{
    std::uint64_t upper = 0;
    forEachByteBlock(kRecordBytes, [&](std::uint64_t first, const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t done = 0; done < count; done += kRecordBytes) {
            const std::uint64_t address = first + done;
            if (address >> 16 != upper) {
                upper = address >> 16;
                const std::array<std::uint8_t, 2> high{static_cast<std::uint8_t>(upper >> 8),
                                                       static_cast<std::uint8_t>(upper)};
                putRecord(kExtendedLinearAddress, 0, high.data(), high.size());
            }
            putRecord(kData, static_cast<std::uint32_t>(address & 0xFFFF), bytes + done,
                      std::min(kRecordBytes, count - done));
        }
    });
    putRecord(kEnd, 0, nullptr, 0);
}

void IntelHexWriter::putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count)
{
    ContentFileWriter::putRecord(":", RecordFrame::intelHex(), std::uint64_t{offset} << 8 | type, data, count);
}

} // namespace OrvaneCascade
