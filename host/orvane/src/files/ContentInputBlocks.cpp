#include "ContentInputBlocks.h"

#include "ContentInputFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace OrvaneCascade {

namespace {

// What one read asks of the stream: a stop is seen between reads.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;
constexpr std::size_t kRestChunkBytes = std::size_t{1} << 16;

// The last line start in bytes[1, size), as the readers cut lines: after an LF, a CR LF, or a
// CR that no LF follows (so not after a CR at the very end); 0 for none.
std::size_t lastLineStart(const char* bytes, std::size_t size)
{
    for (std::size_t at = size == 0 ? 0 : size - 1; at > 0; --at)
        if (bytes[at - 1] == '\n' || (bytes[at - 1] == '\r' && bytes[at] != '\n'))
            return at;
    return 0;
}

} // namespace

// The stream from an offset on: spans held in the blocks, then the file itself.
class ContentInputBlocks::Rest final : public std::streambuf {
public:
    Rest(std::vector<std::pair<const char*, std::size_t>> spans, ContentInputFile& file, std::exception_ptr failure)
        : m_spans(std::move(spans)), m_file(file), m_failure(std::move(failure))
    {
    }

protected:
    int_type underflow() override
    {
        while (gptr() == egptr()) {
            if (m_next < m_spans.size()) {
                const auto [data, size] = m_spans[m_next++];
                char* const start = const_cast<char*>(data);
                setg(start, start, start + size);
                continue;
            }
            // Reading ahead failed there: the same failure, where the reader has come to it.
            if (m_failure)
                std::rethrow_exception(m_failure);
            const auto got = static_cast<std::size_t>(m_file.sgetn(m_chunk, kRestChunkBytes));
            if (got == 0)
                return traits_type::eof();
            setg(m_chunk, m_chunk, m_chunk + got);
        }
        return traits_type::to_int_type(*gptr());
    }

    std::streamsize xsgetn(char* out, std::streamsize count) override
    {
        std::streamsize done = 0;
        while (done < count) {
            if (gptr() == egptr()) {
                // Past what was held, large reads go straight from the file.
                if (m_next == m_spans.size() && !m_failure)
                    return done + m_file.sgetn(out + done, count - done);
                if (underflow() == traits_type::eof())
                    break;
            }
            const std::streamsize part = std::min<std::streamsize>(count - done, egptr() - gptr());
            std::memcpy(out + done, gptr(), static_cast<std::size_t>(part));
            gbump(static_cast<int>(part));
            done += part;
        }
        return done;
    }

private:
    const std::vector<std::pair<const char*, std::size_t>> m_spans;
    std::size_t m_next = 0;
    ContentInputFile& m_file;
    const std::exception_ptr m_failure;
    char m_chunk[kRestChunkBytes];
};

std::size_t ContentInputBlocks::Block::readAt(std::uint64_t offset, char* out, std::size_t count) const
{
    if (offset < m_begin || offset >= filled())
        return 0;
    const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(count, filled() - offset));
    std::memcpy(out, m_bytes.get() + (offset - m_begin), held);
    return held;
}

ContentInputBlocks::ContentInputBlocks(ContentInputFile& file, std::size_t blockBytes)
    : m_file(file), m_blockBytes(std::max<std::size_t>(blockBytes, 1))
{
    // Both at once, before anything is read: the memory a stream takes beside the image is
    // known from the start, and a stream is read on one thread where it is not to be had.
    for (Block& block : m_blocks) {
        block.m_capacity = m_blockBytes;
        block.m_bytes = std::make_unique_for_overwrite<char[]>(block.m_capacity);
    }
    try {
        m_reader = std::thread([this] { readAhead(); });
    } catch (...) {
        // No thread to be had: each block is read when it is asked for.
    }
}

ContentInputBlocks::~ContentInputBlocks()
{
    stop();
}

void ContentInputBlocks::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_reader.joinable())
        m_reader.join();
}

const ContentInputBlocks::Block& ContentInputBlocks::next()
{
    std::unique_lock lock(m_mutex);
    if (!m_reader.joinable() && m_read == m_handedOut) {
        const std::size_t index = m_handedOut;
        m_begun = index + 1;
        lock.unlock();
        fill(m_blocks[index % 2], index == 0 ? nullptr : &m_blocks[(index - 1) % 2]);
        lock.lock();
        m_read = index + 1;
    }
    m_changed.wait(lock, [this] { return m_read > m_handedOut || m_ended; });
    if (m_read == m_handedOut && m_failure)
        std::rethrow_exception(m_failure);
    const Block& block = m_blocks[m_handedOut++ % 2];
    lock.unlock();
    m_changed.notify_all();
    return block;
}

void ContentInputBlocks::readAhead()
{
    try {
        for (std::size_t index = 0;; ++index) {
            {
                std::unique_lock lock(m_mutex);
                // Block index takes the place of block index - 2, given back once the one after
                // it was handed out.
                m_changed.wait(lock, [&] { return m_stop || index <= m_handedOut; });
                if (m_stop)
                    return;
                m_begun = index + 1;
            }
            Block& block = m_blocks[index % 2];
            if (!fill(block, index == 0 ? nullptr : &m_blocks[(index - 1) % 2]))
                return;
            // A block without a line start is the last read ahead: its line is read on one thread.
            const bool ends = block.m_last || block.m_end == block.m_begin;
            {
                const std::lock_guard lock(m_mutex);
                m_read = index + 1;
                m_ended = ends;
            }
            m_changed.notify_all();
            if (ends)
                return;
        }
    } catch (...) {
        {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_ended = true;
        }
        m_changed.notify_all();
    }
}

bool ContentInputBlocks::fill(Block& block, const Block* before)
{
    block.m_size = 0;
    block.m_begin = 0;
    block.m_last = false;
    // The unfinished line goes on.
    if (before) {
        block.m_size = static_cast<std::size_t>(before->filled() - before->m_end);
        std::memcpy(block.m_bytes.get(), before->m_bytes.get() + (before->m_end - before->m_begin), block.m_size);
        block.m_begin = before->m_end;
    }
    while (block.m_size < block.m_capacity) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stop)
                return false;
        }
        const auto got = static_cast<std::size_t>(m_file.sgetn(
            block.m_bytes.get() + block.m_size,
            static_cast<std::streamsize>(std::min(kReadBytes, block.m_capacity - block.m_size))));
        if (got == 0) {
            block.m_last = true;
            break;
        }
        block.m_size += got;
    }
    block.m_end = block.m_last ? block.filled() : block.m_begin + lastLineStart(block.m_bytes.get(), block.m_size);
    return true;
}

std::streambuf& ContentInputBlocks::restFrom(std::uint64_t offset)
{
    stop();
    std::vector<std::pair<const char*, std::size_t>> spans;
    for (std::size_t index = m_handedOut - 1; index < m_begun; ++index) {
        const Block& block = m_blocks[index % 2];
        if (offset < block.filled()) {
            spans.emplace_back(block.m_bytes.get() + (offset - block.m_begin),
                               static_cast<std::size_t>(block.filled() - offset));
            offset = block.filled();
        }
    }
    m_rest = std::make_unique<Rest>(std::move(spans), m_file, m_failure);
    return *m_rest;
}

} // namespace OrvaneCascade
