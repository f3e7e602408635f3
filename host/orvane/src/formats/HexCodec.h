#pragma once
// Hexadecimal digit pairs to bytes and back for the content files, on two paths: SSE2, sixteen
// pairs at a time, where the processor has it (checked once at run time), and a portable one,
// one table look-up per pair. Both give the same bytes and characters for every input. The
// fast path also covers the writers taking the image as one byte run; tests and the fuzz
// targets switch to the portable path to hold the fast one against it.

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
// Part of every x86-64 processor; a 32-bit build compiles the SSE2 path on its own terms and
// takes it only where the processor has it.
#ifdef __SSE2__
#define ORVANE_ATTRIBUTE_TARGET_SSE2 inline
#else
#define ORVANE_ATTRIBUTE_TARGET_SSE2 inline __attribute__((target("sse2")))
#endif
#endif

namespace OrvaneCascade::HexCodec {

#ifdef ORVANE_ATTRIBUTE_TARGET_SSE2
namespace detail {

// Sixteen nibbles to their upper-case digits.
ORVANE_ATTRIBUTE_TARGET_SSE2 __m128i digitChars(__m128i nibbles) noexcept
{
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}

// The 32 digits of sixteen bytes, in order.
ORVANE_ATTRIBUTE_TARGET_SSE2 void storeDigits(char* out, __m128i bytes) noexcept
{
    const __m128i mask = _mm_set1_epi8(0x0F);
    const __m128i high = digitChars(_mm_and_si128(_mm_srli_epi16(bytes, 4), mask));
    const __m128i low = digitChars(_mm_and_si128(bytes, mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(high, low));
}

} // namespace detail
#endif

// FAST takes the widest instructions the processor has; SSE2 no wider ones, as a processor
// without AVX2 would.
enum class Path { PORTABLE, SSE2, FAST };

// The path the readers and writers take: FAST unless switched, or where the processor lacks
// the instructions, in which case the digit pairs go the portable way anyway.
Path path() noexcept;
void usePath(Path path) noexcept;
// Whether the digit pairs take SSE2 (or wider) now.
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
// The 32 digits of sixteen bytes, a full record's data, and their sum modulo 256, from one
// load: the wide path where the build has it. Inline: every record of a large file asks; a
// caller held to the portable path (simd() false) takes encode.
inline std::uint8_t encodeSixteen(char* out, const std::uint8_t* bytes) noexcept
{
#ifdef __SSE2__
    const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    detail::storeDigits(out, data);
    const __m128i sums = _mm_sad_epu8(data, _mm_setzero_si128());
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#else
    encode(out, bytes, 16);
    unsigned sum = 0;
    for (std::size_t i = 0; i < 16; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>(sum);
#endif
}
// The same from the last byte to the first: a little-endian word as a number's digits.
char* encodeReversed(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

} // namespace OrvaneCascade::HexCodec
