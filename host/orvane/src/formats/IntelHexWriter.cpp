#include "IntelHexWriter.h"

#include <algorithm>
#include <array>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kRecordBytes = 16;

} // namespace

void IntelHexWriter::writeBody()
{
    std::uint64_t upper = 0;
    forEachByteBlock(kRecordBytes, [&](std::uint64_t first, const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t done = 0; done < count;) {
            const std::uint64_t address = first + done;
            putUpperAddress(address, upper);
            // A record ends at a 64 KiB boundary, which a base address need not be aligned to:
            // readers that wrap the offset inside its segment then read it as we meant it.
            const auto offset = static_cast<std::uint32_t>(address & 0xFFFF);
            const std::size_t part = std::min({kRecordBytes, count - done, std::size_t{0x10000 - offset}});
            putRecord(kData, offset, bytes + done, part);
            done += part;
        }
    });
    putRecord(kEnd, 0, nullptr, 0);
}

void IntelHexWriter::putUpperAddress(std::uint64_t address, std::uint64_t& upper)
{
    if (address >> 16 == upper)
        return;
    upper = address >> 16;
    const std::array<std::uint8_t, 2> high{static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
    putRecord(kExtendedLinearAddress, 0, high.data(), high.size());
}

void IntelHexWriter::putRecord(std::uint8_t type, std::uint32_t offset, const std::uint8_t* data, std::size_t count)
{
    ContentFileWriter::putRecord(":", RecordFrame::intelHex(), std::uint64_t{offset} << 8 | type, data, count);
}

} // namespace OrvaneCascade
