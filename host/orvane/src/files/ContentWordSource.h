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
    // How many words readWords can give straight from the image at once, 0 when never; their
    // bytes are a whole number of 32.
    virtual std::uint32_t wordsPerRun() const = 0;
    // count words from address on, ceil(width / 8) bytes each, least significant first: the
    // image's own bytes where it holds them so (whole-byte words, all written, in one run),
    // else built in scratch word by word.
    virtual const std::uint8_t* readWords(std::uint32_t address, std::uint32_t count, std::uint8_t* scratch) const = 0;
};

} // namespace OrvaneCascade
