#pragma once
// Well-formed Intel HEX and S-record lines with their checksums, so that a test case
// shows its addresses and data rather than hand-made checksums.

#include <cstdint>
#include <string>
#include <vector>

namespace ContentFileTest {

using Bytes = std::vector<std::uint8_t>;

inline std::string hexByte(unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

inline std::string ihex(std::uint16_t offset, std::uint8_t type, const Bytes& data = {})
{
    const Bytes head{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
                     static_cast<std::uint8_t>(offset), type};
    unsigned sum = 0;
    std::string line = ":";
    for (const Bytes* part : {&head, &data})
        for (std::uint8_t byte : *part) {
            sum += byte;
            line += hexByte(byte);
        }
    return line + hexByte(0x100 - (sum & 0xFF)) + "\n";
}

inline std::string ihexEnd()
{
    return ":00000001FF\n";
}

// type '0'..'9'; the address takes the bytes its type has.
inline std::string srec(char type, std::uint64_t address, const Bytes& data = {})
{
    static constexpr int kAddressBytes[] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    const int addressBytes = kAddressBytes[type - '0'];
    Bytes body{static_cast<std::uint8_t>(static_cast<std::size_t>(addressBytes) + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i)
        body.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    body.insert(body.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = std::string("S") + type;
    for (std::uint8_t byte : body) {
        sum += byte;
        line += hexByte(byte);
    }
    return line + hexByte(~sum & 0xFF) + "\n";
}

// count bytes counting up from first.
inline Bytes counting(std::size_t count, std::uint8_t first = 0)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

} // namespace ContentFileTest
