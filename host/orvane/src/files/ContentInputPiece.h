#pragma once
// A content file read from a line start in its middle, for the reader of one of the pieces a
// large file is cut into: each piece's stream reads at its own offsets, so that several
// threads read one file, or one block of a stream, at once. It reads on to the end of what its
// source holds; the reader stops at its piece's end itself.

#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace OrvaneCascade {

class ContentPieceSource;

class ContentInputPiece final : public std::streambuf {
public:
    // The source outlives the stream.
    ContentInputPiece(const ContentPieceSource& source, std::uint64_t begin) : m_source(source), m_next(begin) {}

    // True once a read came short: everything the source holds after the piece's start was read.
    bool reachedEnd() const noexcept { return m_reachedEnd; }

protected:
    int_type underflow() override;
    // Read errors throw ContentFileError; a stream with badbit in its exceptions passes it on.
    std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
    const ContentPieceSource& m_source;
    // The file's offset of the next byte not yet read from it.
    std::uint64_t m_next;
    bool m_reachedEnd = false;
    char m_held[256];
};

} // namespace OrvaneCascade
