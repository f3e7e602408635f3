#include "OrvaneRange.h"

#include "BitImage.h"
#include "CascadePort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kMaxLimbs = (CascadeConverter::kMaxWidth + 63) / 64;
using Limbs = std::array<std::uint64_t, kMaxLimbs>;

// The port's geometry in the image: pages hold whole words of either port.
struct Layout {
    std::uint32_t width;
    std::uint32_t unitsPerWord;
    std::uint32_t wordsPerPage;
    std::uint32_t depth;

    std::size_t pageOf(std::uint32_t address) const { return address / wordsPerPage; }
    std::uint32_t inPage(std::uint32_t address) const { return address % wordsPerPage; }
};

// A run of words of [first, last] that lies in one page.
struct Span {
    std::size_t page;
    std::uint32_t inPage;   // the run's first word, counted in its page
    std::uint32_t address;  // the run's first word
    std::uint32_t count;
};

// Calls fn(span) for the runs of [first, last] in address order, or from last down when not
// forward; stops where fn returns false and tells whether it went through.
template <typename Fn>
bool forEachSpan(const Layout& layout, std::uint32_t first, std::uint32_t last, bool forward, Fn fn)
{
    if (forward) {
        for (std::uint64_t address = first; address <= last;) {
            const auto a = static_cast<std::uint32_t>(address);
            const std::uint32_t count = std::min<std::uint32_t>(layout.wordsPerPage - layout.inPage(a), last - a + 1);
            if (!fn(Span{layout.pageOf(a), layout.inPage(a), a, count}))
                return false;
            address += count;
        }
        return true;
    }
    for (std::int64_t end = last; end >= std::int64_t{first};) {
        const auto e = static_cast<std::uint32_t>(end);
        const std::uint32_t begin = std::max(first, e - layout.inPage(e));
        if (!fn(Span{layout.pageOf(begin), layout.inPage(begin), begin, e - begin + 1}))
            return false;
        end = std::int64_t{begin} - 1;
    }
    return true;
}

std::uint64_t bitOf(const Layout& layout, std::uint32_t inPage)
{
    return std::uint64_t{inPage} * layout.width;
}

// The word at the width, its bytes padded to whole limbs.
Limbs toLimbs(const OrvaneUtils::UnlimitedVoid& word, std::uint32_t width)
{
    Limbs limbs{};
    const auto& bytes = word.getBytes();
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), (width + 7) / 8); ++i)
        limbs[i / 8] |= std::uint64_t{bytes[i]} << (8 * (i % 8));
    return limbs;
}

void limbsToBytes(const Limbs& limbs, std::size_t count, std::uint8_t* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, limbs.data(), count);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<std::uint8_t>(limbs[i / 8] >> (8 * (i % 8)));
    }
}

// value = value +/- step modulo 2^width, over the limbs the width uses.
void stepLimbs(Limbs& value, const Limbs& step, std::size_t limbs, std::uint32_t width, bool down)
{
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs; ++i) {
        const std::uint64_t a = value[i];
        if (down) {
            const std::uint64_t r = a - step[i] - carry;
            carry = (a < step[i] || (a == step[i] && carry)) ? 1 : 0;
            value[i] = r;
        } else {
            const std::uint64_t r = a + step[i] + carry;
            carry = (r < a || (r == a && carry)) ? 1 : 0;
            value[i] = r;
        }
    }
    if (width % 64 != 0)
        value[limbs - 1] &= (std::uint64_t{1} << (width % 64)) - 1;
}

std::vector<std::uint8_t> wordBytesOf(const OrvaneUtils::UnlimitedVoid& word, std::uint32_t width)
{
    std::vector<std::uint8_t> bytes((width + 7) / 8, 0);
    BitImage::copyBits(bytes, 0, word.getBytes(), 0, width);
    return bytes;
}

} // namespace

std::size_t ContentSnapshot::byteSize() const noexcept
{
    std::size_t bytes = 0;
    for (const auto* pages : {&m_image, &m_written}) {
        // A fill's shared pages stand side by side: each run of them is one page.
        const std::uint8_t* previous = nullptr;
        for (const CopyOnWriteBytes::TakenPage& page : *pages) {
            if (!page.data || page.data.get() != previous)
                bytes += page.bytes;
            previous = page.data.get();
        }
    }
    return bytes;
}

CascadeRange::CascadeRange(CascadeConverter& converter, CascadeConverter::MemoryPort port)
    : m_converter(converter), m_port(port)
{
    // Refuses a port that is neither, as the converter does.
    converter.portOf(port);
}

std::uint32_t CascadeRange::depth() const
{
    return m_converter.portOf(m_port).getDataDepth();
}

std::uint32_t CascadeRange::width() const
{
    return m_converter.portOf(m_port).getDataWidth();
}

std::size_t CascadeRange::contentBytes() const
{
    return m_converter.m_image.size() + m_converter.m_written.size();
}

namespace {

Layout layoutOf(const CascadeConverter& converter, CascadeConverter::MemoryPort port, std::size_t pageBytes,
                std::uint32_t unitWidth)
{
    const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
    const std::uint32_t width = memory.getDataWidth();
    return Layout{width, width / unitWidth, static_cast<std::uint32_t>(8 * pageBytes / width), memory.getDataDepth()};
}

} // namespace

void CascadeRange::checkRange(std::uint32_t first, std::uint32_t last) const
{
    if (first > last || last >= depth())
        throw std::out_of_range("Range " + std::to_string(first) + ".." + std::to_string(last)
                                + " outside the port's " + std::to_string(depth()) + " words");
}

void CascadeRange::fill(std::uint32_t first, std::uint32_t last, const OrvaneUtils::UnlimitedVoid& word)
{
    fillPattern(first, last, {word});
}

void CascadeRange::fillPattern(std::uint32_t first, std::uint32_t last,
                               const std::vector<OrvaneUtils::UnlimitedVoid>& pattern)
{
    if (pattern.empty())
        throw std::invalid_argument("A fill pattern needs one word at least");
    checkRange(first, last);
    const std::uint32_t w = width();
    std::vector<std::uint8_t> bits((std::uint64_t{w} * pattern.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        BitImage::copyBits(bits, i * std::uint64_t{w}, pattern[i].getBytes(), 0, w);
    fillRepeating(first, last, bits, pattern.size());
}

void CascadeRange::fillRepeating(std::uint32_t first, std::uint32_t last, const std::vector<std::uint8_t>& pattern,
                                 std::size_t count)
{
    CopyOnWriteBytes& image = m_converter.m_image;
    CopyOnWriteBytes& written = m_converter.m_written;
    const Layout layout = layoutOf(m_converter, m_port, image.pageBytes(), m_converter.m_unitWidth);
    const std::uint64_t period = std::uint64_t{count} * layout.width;
    std::vector<std::uint8_t> inPhase(pattern.size(), 0);
    // Every whole page that the pattern meets in the same phase holds the same bytes: the
    // first one written is shared by the others, as a cleared page shares the zeros.
    const bool samePhaseEachPage = layout.wordsPerPage % count == 0;
    std::optional<std::size_t> firstWholePage;
    forEachSpan(layout, first, last, true, [&](const Span& span) {
        const bool whole = samePhaseEachPage && span.count == layout.wordsPerPage;
        if (whole && firstWholePage && image.sharePage(span.page, *firstWholePage)
            && written.sharePage(span.page, *firstWholePage))
            return true;
        // The pattern turned to start with the word that falls on the run's first address.
        const std::uint64_t phase = (span.address - first) % count * std::uint64_t{layout.width};
        std::span<const std::uint8_t> source = pattern;
        if (phase != 0) {
            BitImage::copyBits(inPhase, 0, pattern, phase, period - phase);
            BitImage::copyBits(inPhase, period - phase, pattern, 0, phase);
            source = inPhase;
        }
        BitImage::fillRepeated(image.mutablePage(span.page), bitOf(layout, span.inPage),
                               std::uint64_t{span.count} * layout.width, source, period);
        const std::uint64_t firstUnit = std::uint64_t{span.inPage} * layout.unitsPerWord;
        const std::uint64_t units = std::uint64_t{span.count} * layout.unitsPerWord;
        // Flags already set stay shared.
        if (!BitImage::allBitsSet(written.page(span.page), firstUnit, units))
            BitImage::setBits(written.mutablePage(span.page), firstUnit, units, true);
        if (whole && !firstWholePage)
            firstWholePage = span.page;
        return true;
    });
}

void CascadeRange::fillSequence(std::uint32_t first, std::uint32_t last, const OrvaneUtils::UnlimitedVoid& start,
                                const OrvaneUtils::UnlimitedVoid& step, bool down)
{
    checkRange(first, last);
    const std::uint32_t w = width();
    const std::size_t limbs = (w + 63) / 64;
    const std::size_t bytes = wordBytes();
    Limbs value = toLimbs(start, w);
    const Limbs increment = toLimbs(step, w);
    stepLimbs(value, Limbs{}, limbs, w, false);
    // A page's worth of words at a time: never a second image in memory.
    const std::uint32_t chunk = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(CopyOnWriteBytes::kMaxPageBytes / bytes));
    std::vector<std::uint8_t> words(std::size_t{chunk} * bytes);
    for (std::uint64_t from = first; from <= last; from += chunk) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, last - from + 1));
        for (std::size_t i = 0; i < count; ++i) {
            limbsToBytes(value, bytes, words.data() + i * bytes);
            stepLimbs(value, increment, limbs, w, down);
        }
        storeWords(static_cast<std::uint32_t>(from), words.data(), count);
    }
}

void CascadeRange::storeWords(std::uint32_t first, const std::uint8_t* words, std::size_t count)
{
    if (count == 0)
        return;
    if (count > depth())
        throw std::out_of_range("More words than the port holds");
    checkRange(first, static_cast<std::uint32_t>(first + count - 1));
    CopyOnWriteBytes& image = m_converter.m_image;
    CopyOnWriteBytes& written = m_converter.m_written;
    const Layout layout = layoutOf(m_converter, m_port, image.pageBytes(), m_converter.m_unitWidth);
    const std::size_t bytes = wordBytes();
    const auto last = static_cast<std::uint32_t>(first + count - 1);
    forEachSpan(layout, first, last, true, [&](const Span& span) {
        const std::span<std::uint8_t> page = image.mutablePage(span.page);
        const std::uint8_t* source = words + std::size_t{span.address - first} * bytes;
        // Whole bytes lie back to back in the image as they do in the words given.
        if (layout.width % 8 == 0) {
            BitImage::copyBits(page, bitOf(layout, span.inPage), std::span<const std::uint8_t>(source, span.count * bytes),
                               0, std::uint64_t{span.count} * layout.width);
        } else {
            for (std::uint32_t i = 0; i < span.count; ++i)
                BitImage::copyBits(page, bitOf(layout, span.inPage + i),
                                   std::span<const std::uint8_t>(source + i * bytes, bytes), 0, layout.width);
        }
        const std::uint64_t firstUnit = std::uint64_t{span.inPage} * layout.unitsPerWord;
        const std::uint64_t units = std::uint64_t{span.count} * layout.unitsPerWord;
        if (!BitImage::allBitsSet(written.page(span.page), firstUnit, units))
            BitImage::setBits(written.mutablePage(span.page), firstUnit, units, true);
        return true;
    });
}

void CascadeRange::readWords(std::uint32_t first, std::size_t count, std::uint8_t* out) const
{
    if (count == 0)
        return;
    if (count > depth())
        throw std::out_of_range("More words than the port holds");
    checkRange(first, static_cast<std::uint32_t>(first + count - 1));
    const CopyOnWriteBytes& image = m_converter.m_image;
    const Layout layout = layoutOf(m_converter, m_port, image.pageBytes(), m_converter.m_unitWidth);
    const std::size_t bytes = wordBytes();
    const auto last = static_cast<std::uint32_t>(first + count - 1);
    const std::vector<std::uint8_t> defaultWord = wordBytesOf(m_converter.getDefaultWord(m_port), layout.width);
    forEachSpan(layout, first, last, true, [&](const Span& span) {
        std::uint8_t* target = out + std::size_t{span.address - first} * bytes;
        const std::span<const std::uint8_t> flags = m_converter.m_written.page(span.page);
        const std::uint64_t firstUnit = std::uint64_t{span.inPage} * layout.unitsPerWord;
        const std::uint64_t units = std::uint64_t{span.count} * layout.unitsPerWord;
        const std::span<const std::uint8_t> page = image.page(span.page);
        if (!BitImage::anyBitSet(flags, firstUnit, units)) {
            for (std::uint32_t i = 0; i < span.count; ++i)
                std::memcpy(target + i * bytes, defaultWord.data(), bytes);
        } else if (!BitImage::allBitsSet(flags, firstUnit, units)) {
            for (std::uint32_t i = 0; i < span.count; ++i)
                m_converter.readWord(m_port, span.address + i, target + i * bytes);
        } else if (layout.width % 8 == 0) {
            BitImage::copyBits(std::span<std::uint8_t>(target, span.count * bytes), 0, page, bitOf(layout, span.inPage),
                               std::uint64_t{span.count} * layout.width);
        } else {
            std::memset(target, 0, span.count * bytes);
            for (std::uint32_t i = 0; i < span.count; ++i)
                BitImage::copyBits(std::span<std::uint8_t>(target + i * bytes, bytes), 0, page,
                                   bitOf(layout, span.inPage + i), layout.width);
        }
        return true;
    });
}

void CascadeRange::clear(std::uint32_t first, std::uint32_t last)
{
    checkRange(first, last);
    CopyOnWriteBytes& image = m_converter.m_image;
    CopyOnWriteBytes& written = m_converter.m_written;
    const Layout layout = layoutOf(m_converter, m_port, image.pageBytes(), m_converter.m_unitWidth);
    forEachSpan(layout, first, last, true, [&](const Span& span) {
        const std::uint64_t wordsInPage =
            std::min<std::uint64_t>(layout.wordsPerPage, layout.depth - std::uint64_t{span.page} * layout.wordsPerPage);
        // A whole page cleared gives its memory back.
        if (span.count == wordsInPage) {
            image.fillPageWithZeros(span.page);
            written.fillPageWithZeros(span.page);
            return true;
        }
        const std::uint64_t firstUnit = std::uint64_t{span.inPage} * layout.unitsPerWord;
        const std::uint64_t units = std::uint64_t{span.count} * layout.unitsPerWord;
        if (BitImage::anyBitSet(written.page(span.page), firstUnit, units))
            BitImage::setBits(written.mutablePage(span.page), firstUnit, units, false);
        return true;
    });
}

bool CascadeRange::isWritten(std::uint32_t address) const
{
    checkRange(address, address);
    const std::uint32_t units = width() / m_converter.m_unitWidth;
    return BitImage::anyBitSet(m_converter.m_written, std::uint64_t{address} * units, units);
}

std::optional<std::uint32_t> CascadeRange::find(const OrvaneUtils::UnlimitedVoid& word, std::uint32_t start,
                                                bool forward) const
{
    checkRange(start, start);
    const std::uint32_t w = width();
    if (word.hasBitsAbove(w))
        return std::nullopt;
    const CopyOnWriteBytes& image = m_converter.m_image;
    const CopyOnWriteBytes& written = m_converter.m_written;
    const Layout layout = layoutOf(m_converter, m_port, image.pageBytes(), m_converter.m_unitWidth);
    const std::size_t bytes = wordBytes();
    const std::vector<std::uint8_t> target = wordBytesOf(word, w);
    const bool defaultMatches = wordBytesOf(m_converter.getDefaultWord(m_port), w) == target;
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> candidate{};

    std::optional<std::uint32_t> found;
    const auto scan = [&](std::uint32_t first, std::uint32_t last) {
        return forEachSpan(layout, first, last, forward, [&](const Span& span) {
            const std::span<const std::uint8_t> flags = written.page(span.page);
            const std::uint64_t firstUnit = std::uint64_t{span.inPage} * layout.unitsPerWord;
            const std::uint64_t units = std::uint64_t{span.count} * layout.unitsPerWord;
            if (!BitImage::anyBitSet(flags, firstUnit, units)) {
                if (defaultMatches)
                    found = forward ? span.address : span.address + span.count - 1;
                return !found;
            }
            const bool allWritten = BitImage::allBitsSet(flags, firstUnit, units);
            const std::span<const std::uint8_t> page = image.page(span.page);
            for (std::uint32_t n = 0; n < span.count; ++n) {
                const std::uint32_t i = forward ? n : span.count - 1 - n;
                const std::uint64_t bit = bitOf(layout, span.inPage + i);
                const std::uint8_t* value = candidate.data();
                if (!allWritten)
                    m_converter.readWord(m_port, span.address + i, candidate.data());
                else if (bit % 8 == 0)
                    value = page.data() + bit / 8;
                else
                    BitImage::copyBits(std::span<std::uint8_t>(candidate.data(), bytes), 0, page, bit, w);
                if (std::memcmp(value, target.data(), bytes) == 0) {
                    found = span.address + i;
                    return false;
                }
            }
            return true;
        });
    };
    const std::uint32_t end = depth() - 1;
    if (forward) {
        if (scan(start, end) && start > 0)
            scan(0, start - 1);
    } else {
        if (scan(0, start) && start < end)
            scan(start + 1, end);
    }
    return found;
}

ContentSnapshot CascadeRange::takePages(std::size_t firstPage, std::size_t count) const
{
    ContentSnapshot snapshot;
    snapshot.m_taken = true;
    snapshot.m_firstPage = firstPage;
    for (std::size_t page = firstPage; page < firstPage + count; ++page) {
        snapshot.m_image.push_back(m_converter.m_image.takePage(page));
        snapshot.m_written.push_back(m_converter.m_written.takePage(page));
    }
    snapshot.m_defaultUnit = m_converter.m_defaultUnit;
    snapshot.m_imageBytes = m_converter.m_image.size();
    snapshot.m_pageBytes = m_converter.m_image.pageBytes();
    snapshot.m_unitWidth = m_converter.m_unitWidth;
    return snapshot;
}

ContentSnapshot CascadeRange::snapshot(std::uint32_t first, std::uint32_t last) const
{
    checkRange(first, last);
    const Layout layout = layoutOf(m_converter, m_port, m_converter.m_image.pageBytes(), m_converter.m_unitWidth);
    return takePages(layout.pageOf(first), layout.pageOf(last) - layout.pageOf(first) + 1);
}

ContentSnapshot CascadeRange::snapshotAll() const
{
    return takePages(0, std::min(m_converter.m_image.pageCount(), m_converter.m_written.pageCount()));
}

ContentSnapshot CascadeRange::snapshotDefault() const
{
    return takePages(0, 0);
}

ContentSnapshot CascadeRange::restore(ContentSnapshot snapshot)
{
    if (!snapshot.m_taken || snapshot.m_imageBytes != m_converter.m_image.size()
        || snapshot.m_pageBytes != m_converter.m_image.pageBytes() || snapshot.m_unitWidth != m_converter.m_unitWidth)
        throw std::logic_error("A snapshot restored into a memory of another shape");
    ContentSnapshot replaced = takePages(snapshot.m_firstPage, snapshot.m_image.size());
    for (std::size_t i = 0; i < snapshot.m_image.size(); ++i) {
        m_converter.m_image.givePage(snapshot.m_firstPage + i, std::move(snapshot.m_image[i]));
        m_converter.m_written.givePage(snapshot.m_firstPage + i, std::move(snapshot.m_written[i]));
    }
    m_converter.m_defaultUnit = snapshot.m_defaultUnit;
    return replaced;
}

} // namespace OrvaneCascade
