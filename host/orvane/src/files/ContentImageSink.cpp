/*
 * Takes byte records from a content file into a port's bit image and keeps a bitmap of the byte
 * addresses given, which the other steps rely on to tell new data from repeated data. Each record
 * is checked against the base and the memory's end, then copied in one run or byte by byte. Sinks
 * filled from parts of one file can be joined with absorb, which merges image pages before bitmap
 * pages. Once the data are in, commit turns the bitmap into marks per unit and fills the gaps of
 * partly given words. The count of covered bytes and the counts per bitmap page must stay in step
 * with the bitmap, since shortcuts for full coverage depend on them.
 */
#include "ContentImageSink.h"

#include "BitImage.h"
#include "ContentFileError.h"
#include "ContentFileReader.h"
#include "ContentFileSummary.h"
#include "OrvaneCascade.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace OrvaneCascade {

namespace {

std::string hexAddress(std::uint64_t address)
{
    return ContentFileReader::hexText(address, 8);
}

} // namespace

// Members are initialized in the order they are declared, so the word size is known before the
// total and the bitmap before its page counters. A depth of 1000 at width 12 gives 2 bytes a word,
// 2000 byte addresses and a bitmap of 250 bytes. The width must not be 0, as addresses are divided
// by the word size.
ContentImageSink::ContentImageSink(CopyOnWriteBytes& image, std::uint32_t depth, std::uint32_t width)
    : m_image(image), m_depth(depth), m_width(width), m_wordBytes((width + 7) / 8),
      m_totalBytes(std::uint64_t{depth} * m_wordBytes), m_covered((m_totalBytes + 7) / 8),
      m_coveredInPage(m_covered.pageCount(), 0)
{
}

void ContentImageSink::putBytes(std::uint64_t address, const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // The span is widened with the file's own address, before the base is taken off and before any
    // refusal, so that deferRefusal judges a span that includes the refused record.
    if (m_keepSpan) {
        m_spanLowest = std::min(m_spanLowest, address);
        m_spanHighest = std::max(m_spanHighest, address + count - 1);
    }
    // After a kept refusal nothing more is written. The read goes on only to widen the span, and
    // the first refusal is thrown as soon as no base could take that span in.
    if (m_keptRefusal) {
        if (!spanCanBeOffered())
            throw *m_keptRefusal;
        return;
    }
    if (address < m_base)
        belowBase(address);
    address -= m_base;
    // Comparing count with the room left avoids an overflow in address + count. The message names
    // the first byte outside: the record's start, or the memory's end for a record that starts
    // inside and runs over.
    if (address >= m_totalBytes || count > m_totalBytes - address)
        beyondMemory(address >= m_totalBytes ? address : m_totalBytes);
    if (m_newPages)
        drawNewPages(address, count);
    // With whole-byte words the byte address is the image's byte index.
    if (m_width % 8 == 0 && claimNew(address, count)) {
        // claimNew has already marked the range, so only the count is left to raise. The width is
        // tested before that call because a claim followed by the byte path would make putByte
        // take these new bytes for repeated ones and compare them with the old image.
        BitImage::copyBits(m_image, 8 * address, std::span<const std::uint8_t>(bytes, count), 0, 8 * std::uint64_t{count});
        m_coveredCount += count;
        return;
    }
    // Reached for words with a partial last byte and for records that touch an address given
    // before; each byte is then checked on its own.
    for (std::size_t i = 0; i < count; ++i)
        putByte(address + i, bytes[i]);
}

// Runs before the record is marked or written, so OutOfPages leaves none of it in the image.
// fetch_sub returns the value before the subtraction: with a budget of 1 the first new page sees 1
// and passes, the next sees 0 and throws. Relaxed order is enough, as the budget is a plain count
// that publishes no other data.
void ContentImageSink::drawNewPages(std::uint64_t address, std::size_t count)
{
    const std::uint64_t pageBits = 8 * std::uint64_t{m_image.pageBytes()};
    const auto first = static_cast<std::size_t>(imageBitOf(address) / pageBits);
    const auto last = static_cast<std::size_t>(imageBitOf(address + count - 1) / pageBits);
    for (std::size_t page = first; page <= last; ++page)
        if (!m_image.takePage(page).data && m_newPages->fetch_sub(1, std::memory_order_relaxed) <= 0)
            throw OutOfPages{};
}

bool ContentImageSink::spanCanBeOffered() const
{
    return offeredImportBase(m_spanLowest, m_spanHighest, m_totalBytes).has_value();
}

// Keeps only the first refusal, and only one for data outside the memory; other errors return
// false. From then on putBytes records the span and writes nothing.
bool ContentImageSink::deferRefusal(const ContentFileError& error)
{
    if (!m_keepSpan || m_keptRefusal || error.status != CascadeConverter::FILE_BEYOND_MEMORY || !spanCanBeOffered())
        return false;
    m_keptRefusal = error;
    return true;
}

// Tests the whole range before marking any of it, so a false return leaves the bitmap unchanged
// for the byte path. Raising m_coveredCount is left to the caller.
bool ContentImageSink::claimNew(std::uint64_t address, std::size_t count)
{
    if (BitImage::anyBitSet(m_covered, address, count))
        return false;
    markCovered(address, count);
    return true;
}

// The bits must be new: the page counters grow by the length of the range, so a bit marked twice
// would make a page look full too early.
void ContentImageSink::markCovered(std::uint64_t address, std::size_t count)
{
    BitImage::setBits(m_covered, address, count, true);
    // A file read in address order keeps one page of the bitmap in memory, not an eighth of the image.
    const std::uint64_t pageBits = 8 * std::uint64_t{m_covered.pageBytes()};
    // Splits the range at page ends. The last page is full at fewer bits: with pages of 32768 bits
    // and 40000 byte addresses, the second is full at 7232.
    for (std::uint64_t bit = address; bit < address + count;) {
        const auto page = static_cast<std::size_t>(bit / pageBits);
        const std::uint64_t pageEnd = std::min((page + 1) * pageBits, m_totalBytes);
        const std::uint64_t end = std::min<std::uint64_t>(address + count, pageEnd);
        m_coveredInPage[page] += static_cast<std::uint32_t>(end - bit);
        if (m_coveredInPage[page] == pageEnd - page * pageBits)
            m_covered.fillPageWithOnes(page);
        bit = end;
    }
}

// At width 12 a word takes 2 byte addresses but 12 image bits, so address 5 is byte 1 of word 2
// and starts at bit 2 * 12 + 8 = 32. bitsAt gives 4 bits for it.
std::uint64_t ContentImageSink::imageBitOf(std::uint64_t address) const noexcept
{
    return address / m_wordBytes * m_width + 8 * (address % m_wordBytes);
}

unsigned ContentImageSink::bitsAt(std::uint64_t address) const noexcept
{
    return static_cast<unsigned>(std::min<std::uint64_t>(8, m_width - 8 * (address % m_wordBytes)));
}

std::uint8_t ContentImageSink::imageByte(std::uint64_t address) const
{
    std::uint8_t value = 0;
    BitImage::copyBits(std::span<std::uint8_t>(&value, 1), 0, m_image, imageBitOf(address), bitsAt(address));
    return value;
}

void ContentImageSink::putByte(std::uint64_t address, std::uint8_t value)
{
    const std::uint64_t word = address / m_wordBytes;
    const unsigned bits = bitsAt(address);
    // Bits that have no place in the word are refused rather than dropped: at width 12 the upper
    // byte may be at most 0x0F, and 0x1F is an error.
    if (bits < 8 && (value >> bits) != 0)
        throw ContentFileError{CascadeConverter::FILE_WORD_TOO_WIDE, 0,
                               "the byte at byte address " + hexAddress(address) + " sets bits above bit "
                                   + std::to_string(m_width - 1) + " of word " + std::to_string(word)};
    const std::uint64_t imageBit = imageBitOf(address);
    // A repeated byte with the same value is accepted and not counted again; only a different
    // value is an error.
    if (BitImage::testBit(m_covered, address)) {
        const std::uint8_t present = imageByte(address);
        if (present != value)
            throw ContentFileError{CascadeConverter::FILE_MALFORMED, 0,
                                   "two different values for " + addressText(address)};
        return;
    }
    BitImage::copyBits(m_image, imageBit, std::span<const std::uint8_t>(&value, 1), 0, bits);
    markCovered(address, 1);
    ++m_coveredCount;
}

std::string ContentImageSink::addressText(std::uint64_t address) const
{
    if (m_wordText)
        return m_wordText(address / m_wordBytes);
    return "byte address " + hexAddress(address);
}

// The base is added back so that the message shows the address as the file gave it.
void ContentImageSink::beyondMemory(std::uint64_t address) const
{
    const std::string memory = memoryText();
    if (m_base == 0)
        throw ContentFileError{CascadeConverter::FILE_BEYOND_MEMORY, 0,
                               "data at " + addressText(address) + " lies beyond " + memory};
    throw ContentFileError{CascadeConverter::FILE_BEYOND_MEMORY, 0,
                           "data at byte address " + hexAddress(m_base + address) + " lies beyond " + memory
                               + " from base address " + hexAddress(m_base)};
}

void ContentImageSink::belowBase(std::uint64_t address) const
{
    throw ContentFileError{CascadeConverter::FILE_BEYOND_MEMORY, 0,
                           "data at byte address " + hexAddress(address) + " lies below the base address "
                               + hexAddress(m_base)};
}

// On false the bitmap and the count are still as they were, though image bytes may already have
// been copied in at unmarked addresses. The span and kept refusal of piece are not taken over.
bool ContentImageSink::absorb(ContentImageSink& piece)
{
    // Pages hold whole words: an image page is one run of byte addresses.
    const std::uint64_t pageWords = 8 * std::uint64_t{m_image.pageBytes()} / m_width;
    std::uint64_t overlap = 0;
    for (std::size_t index = 0; index < piece.m_image.pageCount(); ++index) {
        CopyOnWriteBytes::TakenPage page = piece.m_image.takePage(index);
        if (!page.data)
            continue;
        const std::uint64_t begin = index * pageWords * m_wordBytes;
        const std::uint64_t end = std::min(begin + pageWords * m_wordBytes, m_totalBytes);
        // A page is moved whole only if no address in it is covered here; otherwise the values
        // must be compared first, or a conflict would be overwritten unseen.
        if (!m_image.takePage(index).data && !BitImage::anyBitSet(m_covered, begin, end - begin))
            m_image.givePage(index, std::move(page));
        else if (!mergeBytes(piece, begin, end, overlap))
            return false;
    }
    // Has to follow the image pages: mergeBytes tells new bytes from repeated ones by this sink's
    // bitmap as it was before piece.
    for (std::size_t index = 0; index < piece.m_covered.pageCount(); ++index)
        mergeCoveredPage(piece, index);
    // Bytes given by both count once: 100 here and 50 in piece with 10 in common make 140.
    m_coveredCount += piece.m_coveredCount - overlap;
    return true;
}

// The base, the word text, the page budget and the choice to keep the span stay set. The lowest
// address goes back to the largest value so that the next record replaces it.
void ContentImageSink::discard()
{
    m_image.clear();
    m_covered.clear();
    std::fill(m_coveredInPage.begin(), m_coveredInPage.end(), 0);
    m_coveredCount = 0;
    m_keptRefusal.reset();
    m_spanLowest = ~std::uint64_t{0};
    m_spanHighest = 0;
}

bool ContentImageSink::mergeBytes(const ContentImageSink& piece, std::uint64_t begin, std::uint64_t end,
                                  std::uint64_t& overlap)
{
    // A block of byte addresses at a time: most are all the piece's or none of them.
    constexpr std::uint64_t kBlock = 64;
    std::array<std::uint8_t, kBlock> bytes;
    for (std::uint64_t block = begin; block < end; block += kBlock) {
        const std::uint64_t count = std::min(kBlock, end - block);
        if (!BitImage::anyBitSet(piece.m_covered, block, count))
            continue;
        // With whole-byte words a block that is all the piece's and new here needs no comparison,
        // and adds nothing to overlap.
        if (m_width % 8 == 0 && BitImage::allBitsSet(piece.m_covered, block, count)
            && !BitImage::anyBitSet(m_covered, block, count)) {
            BitImage::copyBits(bytes, 0, piece.m_image, 8 * block, 8 * count);
            BitImage::copyBits(m_image, 8 * block, std::span<const std::uint8_t>(bytes.data(), count), 0, 8 * count);
            continue;
        }
        for (std::uint64_t address = block; address < block + count; ++address) {
            if (!BitImage::testBit(piece.m_covered, address))
                continue;
            const std::uint8_t value = piece.imageByte(address);
            if (BitImage::testBit(m_covered, address)) {
                if (imageByte(address) != value)
                    return false;
                ++overlap;
                continue;
            }
            // The address is not marked here; absorb merges the bitmap once all image pages are
            // through.
            BitImage::copyBits(m_image, imageBitOf(address), std::span<const std::uint8_t>(&value, 1), 0,
                               bitsAt(address));
        }
    }
    return true;
}

void ContentImageSink::mergeCoveredPage(const ContentImageSink& piece, std::size_t index)
{
    CopyOnWriteBytes::TakenPage page = piece.m_covered.takePage(index);
    if (!page.data)
        return;
    if (!m_covered.takePage(index).data) {
        m_covered.givePage(index, std::move(page));
        m_coveredInPage[index] = piece.m_coveredInPage[index];
        return;
    }
    const std::span<const std::uint8_t> theirs = piece.m_covered.page(index);
    const std::span<std::uint8_t> ours = m_covered.mutablePage(index);
    std::uint32_t added = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Counts only the bits new to this page: theirs 1110 and ours 0011 add 2 and leave 1111.
        added += static_cast<std::uint32_t>(std::popcount(static_cast<std::uint8_t>(theirs[i] & ~ours[i])));
        ours[i] = static_cast<std::uint8_t>(ours[i] | theirs[i]);
    }
    m_coveredInPage[index] += added;
    const std::uint64_t pageBits = 8 * std::uint64_t{m_covered.pageBytes()};
    if (m_coveredInPage[index] == std::min(pageBits, m_totalBytes - index * pageBits))
        m_covered.fillPageWithOnes(index);
}

// The width must be a multiple of unitWidth, so that each word has a whole number of units: at
// width 32 with units of 8 bits, word 3 has units 12 to 15.
void ContentImageSink::commit(CopyOnWriteBytes& written, std::uint32_t unitWidth,
                              std::span<const std::uint8_t> defaultWord) const
{
    const std::uint64_t unitsPerWord = m_width / unitWidth;
    if (m_coveredCount == m_totalBytes) {
        BitImage::setBits(written, 0, std::uint64_t{m_depth} * unitsPerWord, true);
        return;
    }
    for (std::uint32_t word = 0; m_coveredCount != 0 && word < m_depth; ++word) {
        const std::uint64_t firstByte = std::uint64_t{word} * m_wordBytes;
        if (!BitImage::anyBitSet(m_covered, firstByte, m_wordBytes))
            continue;
        // The gaps are filled before the word's units are marked, because fillDefault reads
        // written to find the units that already held data.
        if (!BitImage::allBitsSet(m_covered, firstByte, m_wordBytes))
            fillDefault(word, written, unitWidth, defaultWord);
        BitImage::setBits(written, std::uint64_t{word} * unitsPerWord, unitsPerWord, true);
    }
}

// Bytes the file gave are left alone, and so are bits of units written earlier; only the remaining
// bits are copied from the default word.
void ContentImageSink::fillDefault(std::uint32_t word, const CopyOnWriteBytes& written, std::uint32_t unitWidth,
                                   std::span<const std::uint8_t> defaultWord) const
{
    const std::uint64_t firstByte = std::uint64_t{word} * m_wordBytes;
    const std::uint64_t firstBit = std::uint64_t{word} * m_width;
    const std::uint64_t firstUnit = firstBit / unitWidth;
    for (std::size_t byte = 0; byte < m_wordBytes; ++byte) {
        if (BitImage::testBit(m_covered, firstByte + byte))
            continue;
        const std::uint64_t begin = 8 * byte;
        const std::uint64_t end = std::min<std::uint64_t>(begin + 8, m_width);
        // A byte may straddle units, and each part is decided by its own unit. At width 36 with
        // units of 9 bits, byte 1 splits into bit 8 of unit 0 and bits 9 to 15 of unit 1.
        for (std::uint64_t bit = begin; bit < end;) {
            const std::uint64_t unit = bit / unitWidth;
            const std::uint64_t stop = std::min<std::uint64_t>(end, (unit + 1) * unitWidth);
            if (!BitImage::testBit(written, firstUnit + unit))
                BitImage::copyBits(m_image, firstBit + bit, defaultWord, bit, stop - bit);
            bit = stop;
        }
    }
}

} // namespace OrvaneCascade
