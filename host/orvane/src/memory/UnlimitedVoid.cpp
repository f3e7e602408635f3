#include "OrvaneUtils.h"

#include <algorithm>
#include <cstring>

namespace OrvaneUtils {

namespace {

std::size_t bytesForWidth(unsigned width)
{
    return (static_cast<std::size_t>(width) + 7) / 8;
}

void clearBitsAbove(std::vector<unsigned char>& bytes, unsigned width)
{
    if (width % 8 != 0 && !bytes.empty())
        bytes.back() &= static_cast<unsigned char>((1u << (width % 8)) - 1);
}

} // namespace

UnlimitedVoid::UnlimitedVoid(std::uint32_t value, unsigned width) : m_bytes(bytesForWidth(width), 0), m_width(width)
{
    for (std::size_t i = 0; i < m_bytes.size() && i < sizeof value; ++i)
        m_bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    clearBitsAbove(m_bytes, width);
}

UnlimitedVoid::UnlimitedVoid(const unsigned char* bytes, std::size_t count, unsigned width)
    : m_bytes(bytesForWidth(width), 0), m_width(width)
{
    const std::size_t copied = std::min(count, m_bytes.size());
    if (copied != 0)
        std::memcpy(m_bytes.data(), bytes, copied);
    clearBitsAbove(m_bytes, width);
}

bool UnlimitedVoid::hasBitsAbove(unsigned width) const noexcept
{
    const std::size_t firstByte = width / 8;
    if (firstByte >= m_bytes.size())
        return false;
    const unsigned keep = width % 8;
    if ((m_bytes[firstByte] >> keep) != 0)
        return true;
    return std::any_of(m_bytes.begin() + static_cast<std::ptrdiff_t>(firstByte) + 1, m_bytes.end(),
                       [](unsigned char b) { return b != 0; });
}

bool UnlimitedVoid::isZero() const noexcept
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](unsigned char b) { return b == 0; });
}

bool operator==(const UnlimitedVoid& a, const UnlimitedVoid& b) noexcept
{
    if (a.m_width != b.m_width)
        return false;
    // Words read from text may carry extra zero bytes; they do not change the value.
    const auto& shorter = a.m_bytes.size() <= b.m_bytes.size() ? a.m_bytes : b.m_bytes;
    const auto& longer = a.m_bytes.size() <= b.m_bytes.size() ? b.m_bytes : a.m_bytes;
    return std::equal(shorter.begin(), shorter.end(), longer.begin())
           && std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(shorter.size()), longer.end(),
                          [](unsigned char x) { return x == 0; });
}

} // namespace OrvaneUtils
