#pragma once
// Work on ranges of one port's words, a page of the bit image at a time: fill with a word, a
// sequence or a pattern, store and read runs of words, clear back to unwritten, find a word,
// and take and give back the pages a change touches, so that a change can be undone at the
// cost of the pages it touched. Ranges are [first, last], both addresses of the port.

#include "CopyOnWriteBytes.h"
#include "OrvaneCascade.h"
#include "OrvaneUtils.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace OrvaneCascade {

// Pages of the image and of the written flags, and the default: what a change replaced.
// It shares the pages with the memory until the memory writes them.
class ContentSnapshot {
public:
    ContentSnapshot() = default;

    // What keeping it costs once the memory has written its own pages.
    std::size_t byteSize() const noexcept;
    bool holdsPages() const noexcept { return !m_image.empty(); }

private:
    friend class CascadeRange;

    bool m_taken = false;
    std::size_t m_firstPage = 0;
    std::vector<CopyOnWriteBytes::TakenPage> m_image;
    std::vector<CopyOnWriteBytes::TakenPage> m_written;
    OrvaneUtils::UnlimitedVoid m_defaultUnit;
    // The layout it was taken from: its pages belong nowhere else.
    std::size_t m_imageBytes = 0;
    std::size_t m_pageBytes = 0;
    std::uint32_t m_unitWidth = 0;
};

class CascadeRange {
public:
    CascadeRange(CascadeConverter& converter, CascadeConverter::MemoryPort port);

    std::uint32_t depth() const;
    std::uint32_t width() const;
    std::size_t wordBytes() const { return (width() + 7) / 8; }
    // The bytes of the image and its written flags: the most a snapshot can keep.
    std::size_t contentBytes() const;

    // Every operation on [first, last] throws std::out_of_range when first > last or last is
    // not below the depth. Words given are taken at the port's width (higher bits dropped).
    void fill(std::uint32_t first, std::uint32_t last, const OrvaneUtils::UnlimitedVoid& word);
    // start, start + step, ... (down: start - step, ...), each modulo 2^width.
    void fillSequence(std::uint32_t first, std::uint32_t last, const OrvaneUtils::UnlimitedVoid& start,
                      const OrvaneUtils::UnlimitedVoid& step, bool down);
    // pattern[0] at first, then pattern[1], ..., repeated; throws std::invalid_argument when empty.
    void fillPattern(std::uint32_t first, std::uint32_t last, const std::vector<OrvaneUtils::UnlimitedVoid>& pattern);
    // count words given back to back, wordBytes() little-endian bytes each, from first on.
    void storeWords(std::uint32_t first, const std::uint8_t* words, std::size_t count);
    // count words from first on into out, back to back; unwritten units read as the default.
    void readWords(std::uint32_t first, std::size_t count, std::uint8_t* out) const;
    // The words become unwritten: they read as the default and follow its later changes.
    void clear(std::uint32_t first, std::uint32_t last);
    // True when any unit of the word was written since the last erase.
    bool isWritten(std::uint32_t address) const;

    // The first word equal to word, visiting start first, then onward (forward: start + 1, ...;
    // backward: start - 1, ...), wrapping around the ends, each word once. None when no word
    // is equal or the word does not fit the width.
    std::optional<std::uint32_t> find(const OrvaneUtils::UnlimitedVoid& word, std::uint32_t start, bool forward) const;

    // What a change of [first, last] replaces; snapshotAll every page (an import, a reset);
    // snapshotDefault the default only.
    ContentSnapshot snapshot(std::uint32_t first, std::uint32_t last) const;
    ContentSnapshot snapshotAll() const;
    ContentSnapshot snapshotDefault() const;
    // Puts the snapshot's pages, written flags and default back and returns what they replaced,
    // so that undo and redo are one call. Throws std::logic_error for a snapshot never taken or
    // taken before a change of shape.
    ContentSnapshot restore(ContentSnapshot snapshot);

private:
    ContentSnapshot takePages(std::size_t firstPage, std::size_t count) const;
    void checkRange(std::uint32_t first, std::uint32_t last) const;
    // Fills from the words of pattern (count of them back to back at the width), in phase with first.
    void fillRepeating(std::uint32_t first, std::uint32_t last, const std::vector<std::uint8_t>& pattern,
                       std::size_t count);

    CascadeConverter& m_converter;
    CascadeConverter::MemoryPort m_port;
};

} // namespace OrvaneCascade
