#pragma once
// Hexadecimal digit pairs to bytes and back for the content files, on two paths: SSE2, sixteen
// pairs at a time, where the processor has it (checked once at run time), and a portable one,
// one table look-up per pair. Both give the same bytes and characters for every input. The
// fast path also covers the writers taking the image as one byte run; tests and the fuzz
// targets switch to the portable path to hold the fast one against it.

#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace OrvaneCascade::HexCodec {

enum class Path { PORTABLE, FAST };

// The path the readers and writers take: FAST unless switched, or where the processor lacks
// the instructions, in which case the digit pairs go the portable way anyway.
Path path() noexcept;
void usePath(Path path) noexcept;
// Whether the digit pairs take SSE2 now.
bool simd() noexcept;

// What decode adds to its sum when a character was not a hexadecimal digit.
inline constexpr unsigned kBadDigits = 0x100;

// count pairs of digits (either case) from text, the first of each pair the high nibble, to
// out. Returns the bytes' sum modulo 256, plus kBadDigits when a character was no digit
// (out then holds no meaningful bytes).
unsigned decode(const char* text, std::uint8_t* out, std::size_t count) noexcept;
// Room decodePadded may read past the text's end, and write past out's count bytes.
inline constexpr std::size_t kPaddingChars = 64;
inline constexpr std::size_t kPaddingBytes = 32;
// As decode, where kPaddingChars characters after the text may be read and kPaddingBytes
// bytes after out's count written (their values undefined): the last pairs, a record's
// checksum among them, take the wide path too.
unsigned decodePadded(const char* text, std::uint8_t* out, std::size_t count) noexcept;
// The sum modulo 256 of count bytes, after which kPaddingBytes more may be read: a record's
// checksum. Inline, and on either path the same sum: every record written asks.
inline std::uint8_t sumPadded(const std::uint8_t* bytes, std::size_t count) noexcept
{
#ifdef __SSE2__
    // Loaded from 16 - n: the first n bytes 0xFF, the rest 0.
    alignas(16) static constexpr std::uint8_t kFirst[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    __m128i sums = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), _mm_setzero_si128()));
    if (i != count) {
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirst + 16 - (count - i)));
        const __m128i last = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), keep);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(last, _mm_setzero_si128()));
    }
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#else
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(sum);
#endif
}
// The two upper-case digits of each of count bytes, in order; returns the end.
char* encode(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;
// The same from the last byte to the first: a little-endian word as a number's digits.
char* encodeReversed(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

} // namespace OrvaneCascade::HexCodec
