#include "BitImage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace OrvaneCascade::BitImage {

namespace {

// 56 bits plus a shift of up to 7 still fit one 64-bit window.
constexpr unsigned kChunkBits = 56;

std::uint64_t lowMask(std::uint64_t bits)
{
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

std::uint64_t load64(std::span<const std::uint8_t> bytes, std::uint64_t index)
{
    if (index >= bytes.size())
        return 0;
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(8, bytes.size() - index));
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes.data() + index, available);
        return value;
    } else {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < available; ++i)
            value |= std::uint64_t{bytes[index + i]} << (8 * i);
        return value;
    }
}

void store64(std::span<std::uint8_t> bytes, std::uint64_t index, std::uint64_t value)
{
    if (index >= bytes.size())
        return;
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(8, bytes.size() - index));
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data() + index, &value, available);
    } else {
        for (std::size_t i = 0; i < available; ++i)
            bytes[index + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void copyUnaligned(std::span<std::uint8_t> dst, std::uint64_t dstBit, std::span<const std::uint8_t> src,
                   std::uint64_t srcBit, std::uint64_t count)
{
    while (count != 0) {
        const std::uint64_t chunk = std::min<std::uint64_t>(count, kChunkBits);
        const std::uint64_t value = (load64(src, srcBit / 8) >> (srcBit % 8)) & lowMask(chunk);
        const unsigned shift = static_cast<unsigned>(dstBit % 8);
        const std::uint64_t mask = lowMask(chunk) << shift;
        const std::uint64_t old = load64(dst, dstBit / 8);
        store64(dst, dstBit / 8, (old & ~mask) | (value << shift));
        dstBit += chunk;
        srcBit += chunk;
        count -= chunk;
    }
}

void assignBit(std::span<std::uint8_t> bits, std::uint64_t index, bool value)
{
    if (index / 8 >= bits.size())
        return;
    const auto mask = static_cast<std::uint8_t>(1u << (index % 8));
    bits[index / 8] = static_cast<std::uint8_t>(value ? bits[index / 8] | mask : bits[index / 8] & ~mask);
}

// Calls fn(page, bit in the page, offset from first, length) for the pieces of
// [first, first + count) that lie in one page each; the last page takes whatever remains, as
// bytes past its end read as zero and are never written. Stops where fn returns false or the
// pages end, and returns the offset reached.
template <typename Fn>
std::uint64_t forEachPiece(const CopyOnWriteBytes& pages, std::uint64_t first, std::uint64_t count, Fn fn)
{
    const std::uint64_t pageBits = 8 * std::uint64_t{pages.pageBytes()};
    std::uint64_t offset = 0;
    while (offset < count) {
        const std::uint64_t bit = first + offset;
        const std::uint64_t index = bit / pageBits;
        if (index >= pages.pageCount())
            break;
        const std::uint64_t local = bit % pageBits;
        const std::uint64_t length =
            index + 1 == pages.pageCount() ? count - offset : std::min(count - offset, pageBits - local);
        if (!fn(static_cast<std::size_t>(index), local, offset, length))
            break;
        offset += length;
    }
    return offset;
}

} // namespace

void copyBits(std::span<std::uint8_t> dst, std::uint64_t dstBit, std::span<const std::uint8_t> src,
              std::uint64_t srcBit, std::uint64_t count) noexcept
{
    if (dstBit % 8 == 0 && srcBit % 8 == 0 && count >= 8) {
        const std::uint64_t whole = count / 8;
        const std::uint64_t dstIndex = dstBit / 8;
        const std::uint64_t srcIndex = srcBit / 8;
        const std::uint64_t writable = dstIndex < dst.size() ? std::min<std::uint64_t>(whole, dst.size() - dstIndex) : 0;
        const std::uint64_t readable = srcIndex < src.size() ? std::min<std::uint64_t>(writable, src.size() - srcIndex) : 0;
        if (readable != 0)
            std::memmove(dst.data() + dstIndex, src.data() + srcIndex, static_cast<std::size_t>(readable));
        if (writable > readable)
            std::memset(dst.data() + dstIndex + readable, 0, static_cast<std::size_t>(writable - readable));
        dstBit += 8 * whole;
        srcBit += 8 * whole;
        count -= 8 * whole;
    }
    copyUnaligned(dst, dstBit, src, srcBit, count);
}

void fillRepeated(std::span<std::uint8_t> dst, std::uint64_t dstBit, std::uint64_t count,
                  std::span<const std::uint8_t> pattern, std::uint64_t period) noexcept
{
    if (count == 0 || period == 0)
        return;
    std::uint64_t filled = std::min(period, count);
    copyBits(dst, dstBit, pattern, 0, filled);
    // Doubling keeps every copy at a multiple of the period, so the pattern stays in phase.
    while (filled < count) {
        const std::uint64_t next = std::min(filled, count - filled);
        copyBits(dst, dstBit + filled, dst, dstBit, next);
        filled += next;
    }
}

bool testBit(std::span<const std::uint8_t> bits, std::uint64_t index) noexcept
{
    return index / 8 < bits.size() && ((unsigned{bits[index / 8]} >> (index % 8)) & 1u) != 0;
}

void setBits(std::span<std::uint8_t> bits, std::uint64_t first, std::uint64_t count, bool value) noexcept
{
    for (; count != 0 && first % 8 != 0; ++first, --count)
        assignBit(bits, first, value);
    const std::uint64_t index = first / 8;
    const std::uint64_t whole = index < bits.size() ? std::min<std::uint64_t>(count / 8, bits.size() - index) : 0;
    if (whole != 0)
        std::memset(bits.data() + index, value ? 0xFF : 0, static_cast<std::size_t>(whole));
    first += 8 * (count / 8);
    count %= 8;
    for (; count != 0; ++first, --count)
        assignBit(bits, first, value);
}

bool allBitsSet(std::span<const std::uint8_t> bits, std::uint64_t first, std::uint64_t count) noexcept
{
    for (; count != 0 && first % 8 != 0; ++first, --count)
        if (!testBit(bits, first))
            return false;
    for (; count >= 8; first += 8, count -= 8)
        if (first / 8 >= bits.size() || bits[first / 8] != 0xFF)
            return false;
    for (; count != 0; ++first, --count)
        if (!testBit(bits, first))
            return false;
    return true;
}

bool anyBitSet(std::span<const std::uint8_t> bits, std::uint64_t first, std::uint64_t count) noexcept
{
    for (; count != 0 && first % 8 != 0; ++first, --count)
        if (testBit(bits, first))
            return true;
    for (; count >= 8; first += 8, count -= 8)
        if (first / 8 < bits.size() && bits[first / 8] != 0)
            return true;
    for (; count != 0; ++first, --count)
        if (testBit(bits, first))
            return true;
    return false;
}

void copyBits(CopyOnWriteBytes& dst, std::uint64_t dstBit, std::span<const std::uint8_t> src, std::uint64_t srcBit,
              std::uint64_t count)
{
    forEachPiece(dst, dstBit, count, [&](std::size_t page, std::uint64_t local, std::uint64_t offset, std::uint64_t length) {
        copyBits(dst.mutablePage(page), local, src, srcBit + offset, length);
        return true;
    });
}

void copyBits(std::span<std::uint8_t> dst, std::uint64_t dstBit, const CopyOnWriteBytes& src, std::uint64_t srcBit,
              std::uint64_t count) noexcept
{
    const std::uint64_t done =
        forEachPiece(src, srcBit, count, [&](std::size_t page, std::uint64_t local, std::uint64_t offset, std::uint64_t length) {
            copyBits(dst, dstBit + offset, src.page(page), local, length);
            return true;
        });
    copyBits(dst, dstBit + done, std::span<const std::uint8_t>{}, 0, count - done);
}

bool testBit(const CopyOnWriteBytes& bits, std::uint64_t index) noexcept
{
    return anyBitSet(bits, index, 1);
}

void setBits(CopyOnWriteBytes& bits, std::uint64_t first, std::uint64_t count, bool value)
{
    forEachPiece(bits, first, count, [&](std::size_t page, std::uint64_t local, std::uint64_t, std::uint64_t length) {
        setBits(bits.mutablePage(page), local, length, value);
        return true;
    });
}

bool allBitsSet(const CopyOnWriteBytes& bits, std::uint64_t first, std::uint64_t count) noexcept
{
    bool all = true;
    forEachPiece(bits, first, count, [&](std::size_t page, std::uint64_t local, std::uint64_t, std::uint64_t length) {
        all = allBitsSet(bits.page(page), local, length);
        return all;
    });
    return all && (count == 0 || first + count <= 8 * std::uint64_t{bits.size()});
}

bool anyBitSet(const CopyOnWriteBytes& bits, std::uint64_t first, std::uint64_t count) noexcept
{
    bool any = false;
    forEachPiece(bits, first, count, [&](std::size_t page, std::uint64_t local, std::uint64_t, std::uint64_t length) {
        any = anyBitSet(bits.page(page), local, length);
        return !any;
    });
    return any;
}

} // namespace OrvaneCascade::BitImage
