// The digit-pair codec: its fast paths give what the portable one gives, byte for byte, for
// every length (whole blocks, overlapping or masked last blocks, short tails) and every
// character.

#include "CodecPaths.h"
#include "ContentRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace ContentFileTest {
namespace {

namespace HexCodec = OrvaneCascade::HexCodec;

struct Decoded {
    unsigned result;
    Bytes bytes;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

enum class Padding { NONE, PADDED };

// padded: the text followed by digits and characters that are no digits, and room after the
// bytes, for decodePadded, which must neither look at the one nor give or sum the other.
Decoded decodeOn(Path path, const std::string& text, Padding padding = Padding::NONE)
{
    HexCodec::usePath(path);
    const std::size_t count = text.size() / 2;
    Decoded decoded{0, Bytes(count)};
    if (padding == Padding::PADDED) {
        std::string padded = text;
        for (std::size_t i = 0; i < HexCodec::kPaddingChars; ++i)
            padded += "FFx"[i % 3];
        Bytes out(count + HexCodec::kPaddingBytes, 0xEE);
        decoded.result = HexCodec::decodePadded(padded.data(), out.data(), count);
        std::copy_n(out.begin(), count, decoded.bytes.begin());
    } else {
        decoded.result = HexCodec::decode(text.data(), decoded.bytes.data(), count);
    }
    HexCodec::usePath(Path::FAST);
    return decoded;
}

std::string encodeOn(Path path, const Bytes& bytes, bool reversed)
{
    HexCodec::usePath(path);
    std::string text(2 * bytes.size(), '\0');
    char* const end = reversed ? HexCodec::encodeReversed(text.data(), bytes.data(), bytes.size())
                               : HexCodec::encode(text.data(), bytes.data(), bytes.size());
    HexCodec::usePath(Path::FAST);
    EXPECT_EQ(end, text.data() + text.size());
    return text;
}

unsigned sumOf(const Bytes& bytes)
{
    unsigned sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return sum & 0xFF;
}

TEST(HexCodec, BothPathsEncodeAndDecodeEveryLengthAlike)
{
    std::mt19937 random(3);
    for (std::size_t length = 0; length <= 80; ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        Bytes bytes(length);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        std::string expected;
        for (std::uint8_t byte : bytes)
            expected += hexByte(byte);
        std::string reversed;
        for (auto it = bytes.rbegin(); it != bytes.rend(); ++it)
            reversed += hexByte(*it);
        for (const Path path : {Path::FAST, Path::PORTABLE}) {
            EXPECT_EQ(encodeOn(path, bytes, false), expected);
            EXPECT_EQ(encodeOn(path, bytes, true), reversed);
        }
        // The checksum's sum looks at none of the padding after the bytes.
        Bytes padded = bytes;
        padded.resize(length + HexCodec::kPaddingBytes, 0xFF);
        EXPECT_EQ(HexCodec::sumPadded(padded.data(), length), sumOf(bytes));
        std::string mixedCase = expected;
        for (std::size_t i = 0; i < mixedCase.size(); i += 3)
            mixedCase[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixedCase[i])));
        for (const std::string& text : {expected, mixedCase}) {
            for (const Path path : {Path::FAST, Path::SSE2, Path::PORTABLE})
                for (const Padding padding : {Padding::NONE, Padding::PADDED})
                    EXPECT_EQ(decodeOn(path, text, padding), (Decoded{sumOf(bytes), bytes}));
        }
    }
}

// Every character that is no digit, at each position of texts that fill whole blocks, end in
// an overlapping block or in a short tail, is seen on both paths.
TEST(HexCodec, BothPathsFindEveryNonDigitAnywhere)
{
    for (const std::size_t pairs : {1u, 16u, 17u, 21u, 31u, 32u, 33u, 35u}) {
        const std::string good(2 * pairs, 'a');
        for (std::size_t position = 0; position < good.size(); ++position)
            for (unsigned c = 0; c < 256; ++c) {
                std::string text = good;
                text[position] = static_cast<char>(c);
                const bool digit = std::isxdigit(static_cast<int>(c)) != 0;
                const unsigned fast = decodeOn(Path::FAST, text).result & HexCodec::kBadDigits;
                const unsigned portable = decodeOn(Path::PORTABLE, text).result & HexCodec::kBadDigits;
                const unsigned padded = decodeOn(Path::FAST, text, Padding::PADDED).result & HexCodec::kBadDigits;
                const unsigned paddedSse2 = decodeOn(Path::SSE2, text, Padding::PADDED).result & HexCodec::kBadDigits;
                ASSERT_EQ(fast, digit ? 0u : HexCodec::kBadDigits) << pairs << " pairs, character " << c << " at " << position;
                ASSERT_EQ(portable, fast) << pairs << " pairs, character " << c << " at " << position;
                ASSERT_EQ(padded, fast) << pairs << " pairs, character " << c << " at " << position;
                ASSERT_EQ(paddedSse2, fast) << pairs << " pairs, character " << c << " at " << position;
            }
    }
}

TEST(HexCodec, FastPathIsTakenWhereTheProcessorHasIt)
{
#if defined(__x86_64__)
    EXPECT_TRUE(HexCodec::simd());
#endif
    HexCodec::usePath(Path::SSE2);
#if defined(__x86_64__)
    EXPECT_TRUE(HexCodec::simd());
#endif
    HexCodec::usePath(Path::PORTABLE);
    EXPECT_FALSE(HexCodec::simd());
    HexCodec::usePath(Path::FAST);
}

} // namespace
} // namespace ContentFileTest
