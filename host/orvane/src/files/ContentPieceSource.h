#pragma once
// The bytes the pieces of a large content file are read from, by their offset from the file's
// start, on several threads at once: a regular file, or a block of a stream held in memory.

#include <cstddef>
#include <cstdint>

namespace OrvaneCascade {

class ContentPieceSource {
public:
    virtual ~ContentPieceSource() = default;

    // Up to count bytes from offset, as many as are held there: fewer only at the end of what
    // is held. Read errors throw ContentFileError.
    virtual std::size_t readAt(std::uint64_t offset, char* out, std::size_t count) const = 0;
    // Where the state a piece starting at begin starts in is known: the file's start, where
    // the readers start, or the first line the source holds, where the reader of the text
    // before ended in it; no further back than bound before begin where the source holds more.
    virtual std::uint64_t stateKnownAt() const noexcept { return 0; }
    virtual std::uint64_t lookBackFrom(std::uint64_t begin, std::uint64_t bound) const noexcept
    {
        return begin > bound ? begin - bound : 0;
    }
    // True where nothing of the file follows what is held.
    virtual bool holdsEnd() const noexcept { return true; }
};

} // namespace OrvaneCascade
