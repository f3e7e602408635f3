#include "RawBinaryWriter.h"

namespace OrvaneCascade {

void RawBinaryWriter::writeBody()
{
    forEachByteBlock(1, [&](std::uint64_t, const std::uint8_t* bytes, std::size_t count) {
        putText(std::string_view(reinterpret_cast<const char*>(bytes), count));
    });
}

} // namespace OrvaneCascade
