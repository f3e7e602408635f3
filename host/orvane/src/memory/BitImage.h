#pragma once
// Bit-level copies over byte buffers, least significant bit first. A byte past a buffer's
// end reads as zero and is never written, so callers may copy a word from a shorter source.

#include "CopyOnWriteBytes.h"

#include <cstdint>
#include <span>

namespace OrvaneCascade::BitImage {

void copyBits(std::span<std::uint8_t> dst, std::uint64_t dstBit, std::span<const std::uint8_t> src,
              std::uint64_t srcBit, std::uint64_t count) noexcept;
// Fills count bits of dst from dstBit with the first `period` bits of pattern, repeated.
void fillRepeated(std::span<std::uint8_t> dst, std::uint64_t dstBit, std::uint64_t count,
                  std::span<const std::uint8_t> pattern, std::uint64_t period) noexcept;

bool testBit(std::span<const std::uint8_t> bits, std::uint64_t index) noexcept;
void setBits(std::span<std::uint8_t> bits, std::uint64_t first, std::uint64_t count, bool value) noexcept;
// True when every bit of [first, first + count) is set; an empty range holds.
bool allBitsSet(std::span<const std::uint8_t> bits, std::uint64_t first, std::uint64_t count) noexcept;
bool anyBitSet(std::span<const std::uint8_t> bits, std::uint64_t first, std::uint64_t count) noexcept;

// The same over the pages of a CopyOnWriteBytes, cut into pieces that each lie in one page;
// writing copies only the pages it touches.
void copyBits(CopyOnWriteBytes& dst, std::uint64_t dstBit, std::span<const std::uint8_t> src, std::uint64_t srcBit,
              std::uint64_t count);
void copyBits(std::span<std::uint8_t> dst, std::uint64_t dstBit, const CopyOnWriteBytes& src, std::uint64_t srcBit,
              std::uint64_t count) noexcept;
bool testBit(const CopyOnWriteBytes& bits, std::uint64_t index) noexcept;
void setBits(CopyOnWriteBytes& bits, std::uint64_t first, std::uint64_t count, bool value);
bool allBitsSet(const CopyOnWriteBytes& bits, std::uint64_t first, std::uint64_t count) noexcept;
bool anyBitSet(const CopyOnWriteBytes& bits, std::uint64_t first, std::uint64_t count) noexcept;

} // namespace OrvaneCascade::BitImage
