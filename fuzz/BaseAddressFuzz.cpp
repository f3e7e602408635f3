// libFuzzer target: the base address arithmetic. The input picks a base (anywhere, near 2^32,
// or near where the memory's end meets 2^32), a format and a memory's content; the content is
// written from that base and read back from it, which must give the same words whenever the
// write was accepted, and the record text after the first bytes is read from that base too.

#include "FuzzReader.h"
#include "OrvaneCascade.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace OrvaneCascade {
namespace {

constexpr std::uint32_t kDepth = 64;
constexpr std::uint32_t kWidth = 24;
constexpr std::uint32_t kRamBytes = kDepth * 3;

std::uint32_t pickBase(std::uint8_t mode, std::uint32_t value)
{
    switch (mode % 3) {
    case 0:
        return value;
    case 1:
        return 0xFFFFFFFFu - (value & 0xFFFF);
    default:
        // Around the last base from which the memory still ends at 0xFFFFFFFF.
        return 0xFFFFFFFFu - kRamBytes + 1 + ((value & 0xFF) - 0x80);
    }
}

std::string scratchPath(const char* extension)
{
    return "/tmp/zoziri-base-fuzz-" + std::to_string(::getpid()) + "." + extension;
}

void roundTrip(CascadeConverter::FileFormat format, std::uint32_t base, const std::uint8_t* bytes, std::size_t size)
{
    CascadeConverter converter({kDepth / 4, kWidth * 4, kDepth, kWidth, 0, 0});
    OrvaneMemory::MemoryInterface& memory = converter.getMemory(CascadeConverter::WRITE_PORT);
    for (std::uint32_t a = 0; a < kDepth && 3 * a + 2 < size; ++a)
        memory[a] = OrvaneUtils::UnlimitedVoid(bytes + 3 * a, 3, kWidth);
    const std::string extension = CascadeConverter::getFileExtensionString(format);
    const std::string prefix = scratchPath("").substr(5);
    const int written = converter.writeAll({"/tmp/", prefix.substr(0, prefix.size() - 1), extension, format, base},
                                           CascadeConverter::WRITE_PORT);
    const bool reachable = std::uint64_t{base} + kRamBytes - 1 <= 0xFFFFFFFFu;
    const bool addressed = format == CascadeConverter::INTEL_HEX || format == CascadeConverter::MOTOROLA_S;
    if (written != CascadeConverter::FILE_SUCCESS) {
        if (reachable || !addressed)
            std::abort();
        return;
    }
    if (!reachable && addressed)
        std::abort();
    const std::string path = "/tmp/" + prefix.substr(0, prefix.size() - 1) + "." + extension;
    CascadeConverter back({kDepth / 4, kWidth * 4, kDepth, kWidth, 0, 0});
    const auto named = format == CascadeConverter::RAW_BINARY ? format : CascadeConverter::UNKNOWN_FORMAT;
    if (back.readAll({path, named, base}, CascadeConverter::WRITE_PORT) != CascadeConverter::FILE_SUCCESS)
        std::abort();
    ::unlink(path.c_str());
    for (std::uint32_t a = 0; a < kDepth; ++a)
        if (OrvaneUtils::UnlimitedVoid(back.getMemory(CascadeConverter::WRITE_PORT)[a]) != OrvaneUtils::UnlimitedVoid(memory[a]))
            std::abort();
}

void readFromBase(std::uint32_t base, const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto format : {CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S}) {
        std::istringstream in(text);
        CopyOnWriteBytes image((std::uint64_t{kDepth} * kWidth + 7) / 8);
        ContentImageSink sink(image, kDepth, kWidth);
        sink.setBaseAddress(base);
        const auto reader = ContentFileReader::create(format, in, sink);
        try {
            reader->read();
        } catch (const ContentFileError&) {
        }
    }
}

} // namespace
} // namespace OrvaneCascade

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using OrvaneCascade::CascadeConverter;
    if (size < 6)
        return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::uint32_t base = OrvaneCascade::pickBase(data[4], value);
    constexpr CascadeConverter::FileFormat kFormats[] = {CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S,
                                                         CascadeConverter::VERILOG_MEM, CascadeConverter::RAW_BINARY};
    OrvaneCascade::roundTrip(kFormats[data[5] % 4], base, data + 6, size - 6);
    OrvaneCascade::readFromBase(base, data + 6, size - 6);
    return 0;
}
