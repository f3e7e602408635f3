#pragma once
// A content file opened for one reading from its start, whatever it is: a regular file, a
// pipe, a FIFO, a terminal. Nothing is sought: the characters read ahead to tell the format
// are handed on again from memory, and the rest goes straight from the file to the reader's
// buffer. A regular file that changes while it is read is told, so that a half-written file
// is not taken for the whole.

#include "ContentPieceSource.h"

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace OrvaneCascade {

class ContentInputFile final : public std::streambuf, public ContentPieceSource {
public:
    // Throws ContentFileError (FILE_CANNOT_OPEN), also for a folder.
    explicit ContentInputFile(const std::string& fileName);
    ~ContentInputFile() override;
    ContentInputFile(const ContentInputFile&) = delete;
    ContentInputFile& operator=(const ContentInputFile&) = delete;

    // Up to count characters from the first for which skip is false, left unread; empty when
    // there is none. Only before anything was read, for skip true of blanks and line breaks
    // only. What is held stays bounded however long the run of blanks: whole lines of them
    // are dropped (linesDropped counts them), and of the blanks before the first character
    // on its own line only the last is kept.
    std::string peekStart(bool (*skip)(char), std::size_t count);
    std::uint64_t linesDropped() const noexcept { return m_linesDropped; }
    // A regular file's size when it was opened; 0 for any other kind.
    std::uint64_t size() const noexcept;
    // Throws ContentFileError (FILE_CANNOT_OPEN) when a regular file's size or times are no
    // longer those it had when it was opened.
    void requireUnchanged() const;
    // Up to count bytes from offset, wherever the reading stands, as many as come (fewer only
    // at the end); for pieces of a regular file read on several threads at once. Read errors
    // throw ContentFileError.
    std::size_t readAt(std::uint64_t offset, char* out, std::size_t count) const override;

protected:
    int_type underflow() override;
    // Read errors throw ContentFileError; a stream with badbit in its exceptions passes it on.
    std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
    // One read of up to count bytes, 0 at the end.
    std::size_t readSome(char* out, std::size_t count);
    // Appends up to one chunk to the characters held; false at the end.
    bool holdMore();
    // Drops the skipped characters held before keep but the line breaks' count and the last
    // blank of an unfinished line.
    void dropSkipped(std::size_t keep);

    int m_fd = -1;
    struct stat m_opened {};
    // Read ahead and not yet handed on: the get area lies in it.
    std::vector<char> m_held;
    std::uint64_t m_linesDropped = 0;
};

} // namespace OrvaneCascade
