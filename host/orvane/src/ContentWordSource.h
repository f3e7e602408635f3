#pragma once
// The words of one port as a writer sees them: every address below the depth, the
// default where nothing was written.

#include <cstdint>

namespace OrvaneCascade {

class ContentWordSource {
public:
    virtual ~ContentWordSource() = default;
    virtual std::uint32_t depth() const = 0;
    virtual std::uint32_t width() const = 0;
    // ceil(width / 8) bytes of word address, least significant first.
    virtual void readWord(std::uint32_t address, std::uint8_t* out) const = 0;
};

} // namespace OrvaneCascade
