#pragma once
// A regular content file read from a line start in its middle, for the reader of one of the
// pieces a large file is cut into: each piece's stream reads at its own offsets, so that
// several threads read one file at once. It reads on to the file's end; the reader stops at
// its piece's end itself.

#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace OrvaneCascade {

class ContentInputFile;

class ContentInputPiece final : public std::streambuf {
public:
    // The file outlives the stream.
    ContentInputPiece(const ContentInputFile& file, std::uint64_t begin) : m_file(file), m_next(begin) {}

protected:
    int_type underflow() override;
    // Read errors throw ContentFileError; a stream with badbit in its exceptions passes it on.
    std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
    const ContentInputFile& m_file;
    // The file's offset of the next byte not yet read from it.
    std::uint64_t m_next;
    char m_held[256];
};

} // namespace OrvaneCascade
