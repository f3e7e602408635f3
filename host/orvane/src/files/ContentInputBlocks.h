#pragma once
// A stream (a pipe, a FIFO, a terminal) read ahead in large blocks on a thread of its own, so
// that one block is cut into pieces and read on every core while the next one comes. Each
// block ends at a line start, the unfinished line going on into the next block. Two blocks
// are held at most, however long the stream: the one handed out and the one being read.

#include "ContentPieceSource.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <streambuf>
#include <thread>
#include <vector>

namespace OrvaneCascade {

class ContentInputFile;

class ContentInputBlocks {
public:
    // The stream's bytes [begin, filled): the block's lines [begin, end), then the start of the
    // unfinished line that the next block begins with. The pieces of a block look back to its
    // first line, whose state the reader of the block before hands on.
    class Block final : public ContentPieceSource {
    public:
        std::size_t readAt(std::uint64_t offset, char* out, std::size_t count) const override;
        std::uint64_t stateKnownAt() const noexcept override { return m_begin; }
        std::uint64_t lookBackFrom(std::uint64_t, std::uint64_t) const noexcept override { return m_begin; }
        bool holdsEnd() const noexcept override { return m_last; }
        std::uint64_t begin() const noexcept { return m_begin; }
        std::uint64_t end() const noexcept { return m_end; }
        // The stream ended in this block: its lines run to its end.
        bool last() const noexcept { return m_last; }

    private:
        friend class ContentInputBlocks;
        std::uint64_t filled() const noexcept { return m_begin + m_size; }

        std::unique_ptr<char[]> m_bytes;
        std::size_t m_capacity = 0;
        std::size_t m_size = 0;
        std::uint64_t m_begin = 0;
        std::uint64_t m_end = 0;
        bool m_last = false;
    };

    // Reads file, which outlives this, from where its reading stands: that is offset 0. Blocks
    // hold blockBytes. Throws std::bad_alloc, nothing read, where the memory for two blocks is
    // not to be had.
    ContentInputBlocks(ContentInputFile& file, std::size_t blockBytes);
    ~ContentInputBlocks();
    ContentInputBlocks(const ContentInputBlocks&) = delete;
    ContentInputBlocks& operator=(const ContentInputBlocks&) = delete;

    // The next block, once it was read; the block handed out before may be read into again.
    // Not after the last. Throws what reading the stream threw.
    const Block& next();
    // Stops reading ahead and gives the stream from offset, a byte of the block handed out
    // last, to its end: what was read ahead, then the rest of the file. Once only.
    std::streambuf& restFrom(std::uint64_t offset);

private:
    class Rest;

    void readAhead();
    // Reads block, which follows before where there is one; false when asked to stop
    // meanwhile, block holding what was read.
    bool fill(Block& block, const Block* before);
    void stop();

    ContentInputFile& m_file;
    const std::size_t m_blockBytes;
    Block m_blocks[2];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Blocks read in full, blocks whose reading began, blocks handed out.
    std::size_t m_read = 0;
    std::size_t m_begun = 0;
    std::size_t m_handedOut = 0;
    bool m_stop = false;
    bool m_ended = false;
    std::exception_ptr m_failure;
    std::thread m_reader;
    std::unique_ptr<Rest> m_rest;
};

} // namespace OrvaneCascade
