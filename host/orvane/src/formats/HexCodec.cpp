#include "HexCodec.h"

#include "NumGeneral.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#ifdef ORVANE_ATTRIBUTE_TARGET_SSE2
#include <immintrin.h>
#define ORVANE_HEX_SSE2 1
#endif

namespace OrvaneCascade::HexCodec {

namespace {

bool processorHasSse2() noexcept
{
#ifdef ORVANE_HEX_SSE2
    // Run from a static initialiser, which may come before the one that reads the processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
#else
    return false;
#endif
}

bool processorHasAvx2() noexcept
{
#ifdef ORVANE_HEX_SSE2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const bool kHasSse2 = processorHasSse2();
const bool kHasAvx2 = processorHasAvx2();
std::atomic<Path> g_path{Path::FAST};

// Inline, not through the exported simd(): every record asks.
bool useSse2() noexcept
{
    return kHasSse2 && g_path.load(std::memory_order_relaxed) != Path::PORTABLE;
}

bool useAvx2() noexcept
{
    return kHasAvx2 && g_path.load(std::memory_order_relaxed) == Path::FAST;
}

unsigned decodePortable(const char* text, std::uint8_t* out, std::size_t count) noexcept
{
    const std::uint16_t* const pairs = NumGeneral::digitPairTable();
    unsigned sum = 0;
    unsigned bad = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned value = NumGeneral::digitPairValue(pairs, text + 2 * i);
        bad |= value;
        sum += value;
        out[i] = static_cast<std::uint8_t>(value);
    }
    return (sum & 0xFF) | (bad & kBadDigits);
}

// A byte's two digits as they lie in memory.
std::uint16_t digitPair(std::uint8_t value) noexcept
{
    std::uint16_t pair;
    std::memcpy(&pair, NumGeneral::digitPairChars(value), sizeof pair);
    return pair;
}

char* encodePortable(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
{
    // Four bytes' digits go out as one 8-character store.
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, out += 8) {
        std::uint64_t chars = 0;
        for (unsigned k = 0; k < 4; ++k)
            chars |= std::uint64_t{digitPair(bytes[i + k])} << (littleEndian ? 16 * k : 48 - 16 * k);
        std::memcpy(out, &chars, sizeof chars);
    }
    for (; i < count; ++i, out += 2)
        std::memcpy(out, NumGeneral::digitPairChars(bytes[i]), 2);
    return out;
}

char* encodeReversedPortable(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
{
    for (; count != 0; --count, out += 2)
        std::memcpy(out, NumGeneral::digitPairChars(bytes[count - 1]), 2);
    return out;
}

#ifdef ORVANE_HEX_SSE2

// Loaded from 64 - n + from: bytes whose first n - from (none when n <= from) are 0xFF, the
// rest 0; the masks of a padded text's last block.
alignas(32) constexpr std::uint8_t kFirstBytes[128] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Each byte's digit value, and in valid a 0xFF for each byte that is a digit at all.
ORVANE_ATTRIBUTE_TARGET_SSE2 __m128i digitValues(__m128i chars, __m128i& valid) noexcept
{
    const __m128i decimal = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
    const __m128i letter = _mm_sub_epi8(_mm_or_si128(chars, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    // Unsigned x <= limit, as SSE2 has no unsigned compare.
    const __m128i isDecimal = _mm_cmpeq_epi8(_mm_min_epu8(decimal, _mm_set1_epi8(9)), decimal);
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    valid = _mm_or_si128(isDecimal, isLetter);
    return _mm_or_si128(_mm_and_si128(isDecimal, decimal),
                        _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
}

// Eight pairs of digit values, high nibble first, to eight bytes in the low half of each 16-bit lane.
ORVANE_ATTRIBUTE_TARGET_SSE2 __m128i joinPairs(__m128i values) noexcept
{
    const __m128i high = _mm_slli_epi16(_mm_and_si128(values, _mm_set1_epi16(0x00FF)), 4);
    return _mm_or_si128(high, _mm_srli_epi16(values, 8));
}

// Sixteen pairs from text to out; adds the bytes selected by keep to sums and clears valid
// where a character is no digit.
ORVANE_ATTRIBUTE_TARGET_SSE2 void decodeBlock(const char* text, std::uint8_t* out, __m128i keep, __m128i& sums,
                                    __m128i& valid) noexcept
{
    __m128i validLow;
    __m128i validHigh;
    const __m128i low = digitValues(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), validLow);
    const __m128i high = digitValues(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)), validHigh);
    valid = _mm_and_si128(valid, _mm_and_si128(validLow, validHigh));
    const __m128i bytes = _mm_packus_epi16(joinPairs(low), joinPairs(high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(bytes, keep), _mm_setzero_si128()));
}

constexpr std::size_t kOverlapFrom = 4;

// count of at least 16: whole blocks, then one last block that ends at count and overlaps the
// one before, only its new bytes counted in the sum.
ORVANE_ATTRIBUTE_TARGET_SSE2 unsigned decodeSse2(const char* text, std::uint8_t* out, std::size_t count) noexcept
{
    alignas(16) static constexpr std::uint8_t kKeepLast[32] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    __m128i sums = _mm_setzero_si128();
    __m128i valid = _mm_set1_epi8(-1);
    const __m128i all = _mm_set1_epi8(-1);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16)
        decodeBlock(text + 2 * i, out + i, all, sums, valid);
    // A few pairs left cost less one by one, as a record's checksum after its data.
    const std::size_t rest = count - i;
    unsigned tail = 0;
    if (rest >= kOverlapFrom)
        decodeBlock(text + 2 * (count - 16), out + count - 16,
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepLast + rest)), sums, valid);
    else
        tail = decodePortable(text + 2 * i, out + i, rest);
    const auto sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8))) + tail;
    return (sum & 0xFF) | (tail & kBadDigits) | (_mm_movemask_epi8(valid) == 0xFFFF ? 0 : kBadDigits);
}

// 16 bytes whose first n - from (none when n <= from, all when n - from >= 16) are 0xFF, the rest 0.
ORVANE_ATTRIBUTE_TARGET_SSE2 __m128i firstBytes16(std::size_t n, std::size_t from) noexcept
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 64 - n + from));
}

// For padded text: whole blocks of sixteen pairs, then the rest eight pairs (one load) at a
// time, the last one's end masked, so that no pair is left to the portable path.
ORVANE_ATTRIBUTE_TARGET_SSE2 unsigned decodePaddedSse2(const char* text, std::uint8_t* out, std::size_t count) noexcept
{
    const __m128i all = _mm_set1_epi8(-1);
    __m128i sums = _mm_setzero_si128();
    __m128i valid = all;
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16)
        decodeBlock(text + 2 * i, out + i, all, sums, valid);
    __m128i bad = _mm_setzero_si128();
    for (; i < count; i += 8) {
        const std::size_t pairs = std::min<std::size_t>(count - i, 8);
        __m128i validHere;
        const __m128i values = digitValues(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * i)), validHere);
        bad = _mm_or_si128(bad, _mm_andnot_si128(validHere, firstBytes16(2 * pairs, 0)));
        const __m128i bytes = _mm_packus_epi16(joinPairs(values), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(bytes, firstBytes16(pairs, 0)), _mm_setzero_si128()));
    }
    const auto sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    const bool allValid = _mm_movemask_epi8(valid) == 0xFFFF && _mm_movemask_epi8(bad) == 0;
    return (sum & 0xFF) | (allValid ? 0 : kBadDigits);
}

// AVX2, for padded text: thirty-two pairs a block, so that a whole record of up to 31 bytes is
// one block, its partial end masked.
#define ORVANE_ATTRIBUTE_TARGET_AVX2 __attribute__((target("avx2")))

// Table look-ups inside each 128-bit lane, by a character's high nibble or its low one: the
// classes a character may be in (1 '0' to '9', 2 'A' to 'F' either case), and what a letter's
// low nibble needs added for its value. A few loads where comparisons would take many constants.
alignas(32) constexpr std::uint8_t kClassByHigh[32] = {0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
alignas(32) constexpr std::uint8_t kClassByLow[32] = {1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                                       1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0};
alignas(32) constexpr std::uint8_t kAddByHigh[32] = {0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0};

ORVANE_ATTRIBUTE_TARGET_AVX2 __m256i load256(const std::uint8_t* table) noexcept
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table));
}

// Each byte's digit value, and in invalid a 0xFF for each byte that is no digit at all.
ORVANE_ATTRIBUTE_TARGET_AVX2 __m256i digitValues(__m256i chars, __m256i& invalid) noexcept
{
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(chars, 4), nibble);
    const __m256i low = _mm256_and_si256(chars, nibble);
    const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(load256(kClassByHigh), high),
                                             _mm256_shuffle_epi8(load256(kClassByLow), low));
    invalid = _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
    return _mm256_add_epi8(low, _mm256_shuffle_epi8(load256(kAddByHigh), high));
}

// Sixteen pairs of digit values, high nibble first, to sixteen bytes in the low half of each
// 16-bit lane: 16 times the first plus the second.
ORVANE_ATTRIBUTE_TARGET_AVX2 __m256i joinPairs(__m256i values) noexcept
{
    return _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x0110));
}

// 32 bytes whose first n - from (none when n <= from, all when n - from >= 32) are 0xFF, the rest 0.
ORVANE_ATTRIBUTE_TARGET_AVX2 __m256i firstBytes(std::size_t n, std::size_t from) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFirstBytes + 64 - n + from));
}

// Thirty-two pairs from text to out, of which the first pairs (1 to 32) count: only their
// characters are checked and their bytes summed.
ORVANE_ATTRIBUTE_TARGET_AVX2 void decodeBlock32(const char* text, std::uint8_t* out, std::size_t pairs, __m256i& sums,
                                                __m256i& bad) noexcept
{
    __m256i invalidLow;
    __m256i invalidHigh;
    const __m256i low = digitValues(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text)), invalidLow);
    const __m256i high = digitValues(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32)), invalidHigh);
    bad = _mm256_or_si256(bad, _mm256_or_si256(_mm256_and_si256(invalidLow, firstBytes(2 * pairs, 0)),
                                               _mm256_and_si256(invalidHigh, firstBytes(2 * pairs, 32))));
    // The pack works inside each 128-bit lane: the middle quarters swap back into order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(joinPairs(low), joinPairs(high)), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(_mm256_and_si256(bytes, firstBytes(pairs, 0)), _mm256_setzero_si256()));
}

ORVANE_ATTRIBUTE_TARGET_AVX2 unsigned decodePaddedAvx2(const char* text, std::uint8_t* out, std::size_t count) noexcept
{
    __m256i sums = _mm256_setzero_si256();
    __m256i bad = _mm256_setzero_si256();
    for (std::size_t i = 0; i < count; i += 32)
        decodeBlock32(text + 2 * i, out + i, std::min<std::size_t>(count - i, 32), sums, bad);
    const __m128i sum128 = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const auto sum = static_cast<unsigned>(_mm_cvtsi128_si32(sum128) + _mm_cvtsi128_si32(_mm_srli_si128(sum128, 8)));
    return (sum & 0xFF) | (_mm256_testz_si256(bad, bad) ? 0 : kBadDigits);
}

using detail::storeDigits;

// count of at least 16; a last block that overlaps the one before writes the same digits again.
ORVANE_ATTRIBUTE_TARGET_SSE2 char* encodeSse2(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
{
    for (std::size_t i = 0; i + 16 <= count; i += 16)
        storeDigits(out + 2 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    if (count % 16 != 0)
        storeDigits(out + 2 * (count - 16), _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + count - 16)));
    return out + 2 * count;
}

ORVANE_ATTRIBUTE_TARGET_SSE2 __m128i reverseBytes(__m128i bytes) noexcept
{
    const __m128i words = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(bytes, 0x4E), 0x1B), 0x1B);
    return _mm_or_si128(_mm_slli_epi16(words, 8), _mm_srli_epi16(words, 8));
}

// count of at least 16, from the top; the lowest block may overlap the one above it.
ORVANE_ATTRIBUTE_TARGET_SSE2 char* encodeReversedSse2(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
{
    const auto block = [&](std::size_t first) {
        storeDigits(out + 2 * (count - 16 - first), reverseBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + first))));
    };
    for (std::size_t top = count; top >= 16; top -= 16)
        block(top - 16);
    if (count % 16 != 0)
        block(0);
    return out + 2 * count;
}

#endif

} // namespace

Path path() noexcept
{
    return g_path.load(std::memory_order_relaxed);
}

void usePath(Path path) noexcept
{
    g_path.store(path, std::memory_order_relaxed);
}

bool simd() noexcept
{
    return useSse2();
}

unsigned decode(const char* text, std::uint8_t* out, std::size_t count) noexcept
{
#ifdef ORVANE_HEX_SSE2
    if (count >= 16 && useSse2())
        return decodeSse2(text, out, count);
#endif
    return decodePortable(text, out, count);
}

unsigned decodePadded(const char* text, std::uint8_t* out, std::size_t count) noexcept
{
#ifdef ORVANE_HEX_SSE2
    if (useAvx2())
        return decodePaddedAvx2(text, out, count);
    if (useSse2())
        return decodePaddedSse2(text, out, count);
#endif
    return decodePortable(text, out, count);
}

char* encode(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
{
#ifdef ORVANE_HEX_SSE2
    if (count >= 16 && useSse2())
        return encodeSse2(out, bytes, count);
#endif
    return encodePortable(out, bytes, count);
}

char* encodeReversed(char* out, const std::uint8_t* bytes, std::size_t count) noexcept
{
#ifdef ORVANE_HEX_SSE2
    if (count >= 16 && useSse2())
        return encodeReversedSse2(out, bytes, count);
#endif
    return encodeReversedPortable(out, bytes, count);
}

} // namespace OrvaneCascade::HexCodec
