#include "WordDigits.h"

#include "NumGeneral.h"

#include <algorithm>
#include <array>
#include <bit>

namespace OrvaneCascade {

namespace {

// Nine decimal digits at a time fit a 32-bit limb's multiplier.
constexpr unsigned kDecimalStep = 9;
constexpr std::uint32_t kPowersOfTen[kDecimalStep + 1] = {1,      10,      100,      1000,      10000,
                                                          100000, 1000000, 10000000, 100000000, 1000000000};
// 576 bits and one limb to catch the carry.
constexpr std::size_t kMaxLimbs = 576 / 32 + 1;

// Eight binary digits as one byte, the first digit its top bit; false unless each is '0' or '1'.
bool binaryByte(const char* text, unsigned& value) noexcept
{
    constexpr std::uint64_t kZeros = 0x3030303030303030;
    constexpr std::uint64_t kLowBits = 0x0101010101010101;
    // The low bit of character i lands on bit 63 - i, and no two partial products meet.
    constexpr std::uint64_t kGather = 0x8040201008040201;
    const std::uint64_t chars = WordDigits::loadChars(text);
    if (((chars ^ kZeros) & ~kLowBits) != 0)
        return false;
    value = static_cast<unsigned>(((chars & kLowBits) * kGather) >> 56);
    return true;
}

bool bitsAboveWidth(const std::uint8_t* out, std::size_t bytes, std::uint32_t width)
{
    return width % 8 != 0 && (out[bytes - 1] >> (width % 8)) != 0;
}

} // namespace

WordDigits::Result WordDigits::parse(std::string_view text, unsigned base, std::uint32_t width, bool negative,
                                     std::uint8_t* out)
{
    const std::size_t bytes = (width + 7) / 8;
    std::fill_n(out, bytes, 0);
    const bool minus = negative && base == 10 && !text.empty() && text.front() == '-';
    if (minus)
        text.remove_prefix(1);
    if (text.empty())
        return {Status::NO_DIGITS};
    if (base == 16 || base == 2) {
        const Status status = base == 16 ? readHex(text, width, out) : readBinary(text, width, out);
        if (status != Status::BAD_DIGIT)
            return {status};
    }
    const auto bad = std::find_if(text.begin(), text.end(), [base](char c) {
        const int value = NumGeneral::digitValue(c);
        return value < 0 || static_cast<unsigned>(value) >= base;
    });
    if (bad != text.end())
        return {Status::BAD_DIGIT, *bad};
    const bool fits = base == 10 ? readDecimal(text, width, out)
                                 : readPowerOfTwo(text, static_cast<unsigned>(std::countr_zero(base)), width, out);
    if (!fits || (minus && !negate(width, out)))
        return {Status::TOO_WIDE};
    return {};
}

WordDigits::Result WordDigits::parseNumber(std::string_view text, unsigned base, std::uint64_t& value)
{
    std::array<std::uint8_t, 8> bytes{};
    const Result result = parse(text, base, 64, false, bytes.data());
    value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | bytes[i];
    return result;
}

WordDigits::Status WordDigits::readHex(std::string_view digits, std::uint32_t width, std::uint8_t* out)
{
    const std::uint16_t* pairs = NumGeneral::digitPairTable();
    const std::size_t bytes = (width + 7) / 8;
    unsigned above = 0;
    std::size_t end = digits.size();
    for (std::size_t byte = 0; end != 0; ++byte) {
        const bool single = end == 1;
        const unsigned value = single ? static_cast<unsigned>(NumGeneral::digitValue(digits[0]))
                                      : NumGeneral::digitPairValue(pairs, digits.data() + end - 2);
        if (value > 0xFF || (single && value > 0xF))
            return Status::BAD_DIGIT;
        if (byte < bytes)
            out[byte] = static_cast<std::uint8_t>(value);
        else
            above |= value;
        end -= single ? 1 : 2;
    }
    return above != 0 || bitsAboveWidth(out, bytes, width) ? Status::TOO_WIDE : Status::OK;
}

WordDigits::Status WordDigits::readBinary(std::string_view digits, std::uint32_t width, std::uint8_t* out)
{
    const std::size_t bytes = (width + 7) / 8;
    unsigned above = 0;
    std::size_t end = digits.size();
    for (std::size_t byte = 0; end != 0; ++byte) {
        unsigned value = 0;
        if (end >= 8) {
            end -= 8;
            if (!binaryByte(digits.data() + end, value))
                return Status::BAD_DIGIT;
        } else {
            for (const char c : digits.substr(0, end)) {
                if (c != '0' && c != '1')
                    return Status::BAD_DIGIT;
                value = value << 1 | static_cast<unsigned>(c - '0');
            }
            end = 0;
        }
        if (byte < bytes)
            out[byte] = static_cast<std::uint8_t>(value);
        else
            above |= value;
    }
    return above != 0 || bitsAboveWidth(out, bytes, width) ? Status::TOO_WIDE : Status::OK;
}

bool WordDigits::readPowerOfTwo(std::string_view digits, unsigned bitsPerDigit, std::uint32_t width, std::uint8_t* out)
{
    std::uint32_t bit = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, bit += bitsPerDigit) {
        const auto value = static_cast<unsigned>(NumGeneral::digitValue(*it));
        if (value == 0)
            continue;
        if (bit >= width || (value >> (width - bit < bitsPerDigit ? width - bit : bitsPerDigit)) != 0)
            return false;
        // A digit of three bits may reach into the next byte; it lies below width, so the byte is there.
        const unsigned shifted = value << (bit % 8);
        out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | shifted);
        if (shifted > 0xFF)
            out[bit / 8 + 1] = static_cast<std::uint8_t>(out[bit / 8 + 1] | shifted >> 8);
    }
    return true;
}

bool WordDigits::readDecimal(std::string_view digits, std::uint32_t width, std::uint8_t* out)
{
    std::array<std::uint32_t, kMaxLimbs> limbs{};
    const std::size_t used = std::min<std::size_t>((width + 31) / 32 + 1, kMaxLimbs);
    while (!digits.empty()) {
        const std::size_t step = std::min<std::size_t>(digits.size(), kDecimalStep);
        std::uint64_t carry = 0;
        for (const char c : digits.substr(0, step))
            carry = carry * 10 + static_cast<unsigned>(NumGeneral::digitValue(c));
        digits.remove_prefix(step);
        for (std::size_t i = 0; i < used; ++i) {
            const std::uint64_t product = std::uint64_t{limbs[i]} * kPowersOfTen[step] + carry;
            limbs[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            return false;
    }
    const std::size_t bytes = (width + 7) / 8;
    for (std::size_t i = 0; i < 4 * used; ++i) {
        const auto byte = static_cast<std::uint8_t>(limbs[i / 4] >> (8 * (i % 4)));
        if (i < bytes)
            out[i] = byte;
        else if (byte != 0)
            return false;
    }
    return !bitsAboveWidth(out, bytes, width);
}

bool WordDigits::negate(std::uint32_t width, std::uint8_t* out)
{
    const std::size_t bytes = (width + 7) / 8;
    // The magnitude may be at most 2^(width-1): its top bit set only with all below clear.
    const std::uint32_t top = width - 1;
    if ((out[top / 8] >> (top % 8) & 1) != 0) {
        bool lowerClear = (out[top / 8] & ((1u << (top % 8)) - 1)) == 0;
        for (std::size_t i = 0; i < top / 8; ++i)
            lowerClear = lowerClear && out[i] == 0;
        if (!lowerClear)
            return false;
    }
    unsigned carry = 1;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned sum = static_cast<std::uint8_t>(~out[i]) + carry;
        out[i] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
    }
    if (width % 8 != 0)
        out[bytes - 1] = static_cast<std::uint8_t>(out[bytes - 1] & ((1u << (width % 8)) - 1));
    return true;
}

} // namespace OrvaneCascade
