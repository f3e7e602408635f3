#pragma once
// Maps a file's byte records onto a port's words in a bit image: word a of width W takes
// the byte addresses [a*B, (a+1)*B), B = ceil(W/8), least significant byte first. Keeps
// one bit per byte address the file gave, so that a second, different value for an
// address is caught, and so that commit can tell which words the file touched.

#include "ContentRecordSink.h"
#include "CopyOnWriteBytes.h"

#include "ContentFileError.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace OrvaneCascade {

class ContentImageSink final : public ContentRecordSink {
public:
    // image holds the port's depth * width bits at least, in pages of whole words; only the
    // pages the file touches are written.
    ContentImageSink(CopyOnWriteBytes& image, std::uint32_t depth, std::uint32_t width);

    void putBytes(std::uint64_t address, const std::uint8_t* bytes, std::size_t count) override;
    std::uint32_t wordWidth() const override { return m_width; }
    std::uint32_t depth() const noexcept { return m_depth; }
    const CopyOnWriteBytes& image() const noexcept { return m_image; }
    CopyOnWriteBytes& image() noexcept { return m_image; }
    std::uint64_t byteCount() const override { return m_totalBytes; }
    void setBaseAddress(std::uint64_t base) override { m_base = base; }
    void setWordAddressed(std::function<std::string(std::uint64_t)> wordText) override { m_wordText = std::move(wordText); }
    // From byte address 0: data beyond the memory do not stop the read while a base could
    // still take all of the file's data in; the read goes on for their span, writing nothing.
    void keepSpanPastMemory() { m_keepSpan = true; }
    bool deferRefusal(const ContentFileError& error) override;
    // The refusal kept while the read went on, if any, and the span of all the data handed on.
    const std::optional<ContentFileError>& keptRefusal() const noexcept { return m_keptRefusal; }
    std::uint64_t spanLowest() const noexcept { return m_spanLowest; }
    std::uint64_t spanHighest() const noexcept { return m_spanHighest; }
    std::size_t wordBytes() const noexcept { return m_wordBytes; }

    // Takes in what piece, a sink of the same shape over an image of its own, took from a part
    // of the same file: its pages move over where this sink holds nothing, and are merged byte
    // by byte where it does. False where the two gave a byte address different values: the
    // file is read on one thread instead, for the fault's line; this sink then holds a part of
    // what piece gave, at addresses it held nothing, which reading the piece again gives alike.
    bool absorb(ContentImageSink& piece);
    // Thrown by putBytes where the pages it would take first exceed the budget given.
    struct OutOfPages {};
    // Pages of the image taken first draw on budget, shared with other sinks: a piece of a
    // file whose data lie all over the memory would take the memory's pages once more in each
    // piece.
    void drawNewPagesFrom(std::atomic<std::int64_t>& budget) noexcept { m_newPages = &budget; }

    // Back to holding nothing, the image cleared: for a sink over an image that held nothing.
    void discard();
    bool keepsSpanPastMemory() const noexcept { return m_keepSpan; }

    // Marks written (one bit per unit of unitWidth bits) every word the file touched. In a
    // word the file gave only in part, the bits of units not written before take the
    // port's default word.
    void commit(CopyOnWriteBytes& written, std::uint32_t unitWidth, std::span<const std::uint8_t> defaultWord) const;

    // One bit per byte address of the port, set where the file gave a byte.
    const CopyOnWriteBytes& covered() const noexcept { return m_covered; }
    std::uint64_t coveredBytes() const noexcept { return m_coveredCount; }

private:
    // Marks [address, address + count) given and returns true when none of it was before.
    bool claimNew(std::uint64_t address, std::size_t count);
    bool spanCanBeOffered() const;
    // Marks bits not set before; a page of them wholly set takes no memory of its own.
    void markCovered(std::uint64_t address, std::size_t count);
    void putByte(std::uint64_t address, std::uint8_t value);
    // Charges the budget for the pages of [address, address + count) not yet taken.
    void drawNewPages(std::uint64_t address, std::size_t count);
    // Where a byte address's bits lie in the image, and how many there are (the last byte of a
    // word may hold fewer than 8).
    std::uint64_t imageBitOf(std::uint64_t address) const noexcept;
    unsigned bitsAt(std::uint64_t address) const noexcept;
    std::uint8_t imageByte(std::uint64_t address) const;
    // absorb's work for the byte addresses [begin, end): false on a different value.
    bool mergeBytes(const ContentImageSink& piece, std::uint64_t begin, std::uint64_t end, std::uint64_t& overlap);
    // absorb's work for page index of the covered bitmap, whose bits piece may share.
    void mergeCoveredPage(const ContentImageSink& piece, std::size_t index);
    void fillDefault(std::uint32_t word, const CopyOnWriteBytes& written, std::uint32_t unitWidth,
                     std::span<const std::uint8_t> defaultWord) const;
    // "byte address N", or the word's address as a word-addressed file writes it.
    std::string addressText(std::uint64_t address) const;
    // address is the memory's; the message names the file's.
    [[noreturn]] void beyondMemory(std::uint64_t address) const;
    [[noreturn]] void belowBase(std::uint64_t address) const;

    CopyOnWriteBytes& m_image;
    std::uint32_t m_depth;
    std::uint32_t m_width;
    std::size_t m_wordBytes;
    std::uint64_t m_totalBytes;
    std::uint64_t m_base = 0;
    // Where the file gives word addresses: a word's address as the file writes it.
    std::function<std::string(std::uint64_t)> m_wordText;
    CopyOnWriteBytes m_covered;
    std::vector<std::uint32_t> m_coveredInPage;
    std::uint64_t m_coveredCount = 0;
    bool m_keepSpan = false;
    std::optional<ContentFileError> m_keptRefusal;
    std::uint64_t m_spanLowest = ~std::uint64_t{0};
    std::uint64_t m_spanHighest = 0;
    std::atomic<std::int64_t>* m_newPages = nullptr;
};

} // namespace OrvaneCascade
