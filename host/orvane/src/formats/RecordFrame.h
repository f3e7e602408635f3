#pragma once
// The frame both record formats put around a record's data, after the record's mark (":" or
// "S1"): a byte count, the fields up to the data (address, type), the data, and a checksum
// that brings the sum of all the record's bytes to a fixed value. The readers check it and
// the writers build it from this one description.

#include <cstddef>
#include <cstdint>

namespace OrvaneCascade {

struct RecordFrame {
    // Characters before the digits.
    std::size_t markLength;
    // The byte count and the fields after it, before the data.
    std::size_t headBytes;
    // Bytes of the record that its byte count leaves out.
    std::size_t uncountedBytes;
    // What all the record's bytes, its checksum included, sum to modulo 256.
    std::uint8_t checkedSum;

    // The byte count of a record with dataBytes bytes of data.
    constexpr std::size_t countFor(std::size_t dataBytes) const noexcept
    {
        return headBytes + dataBytes + 1 - uncountedBytes;
    }
    // The record's bytes a byte count asks for, all of them.
    constexpr std::size_t recordBytes(std::size_t count) const noexcept { return count + uncountedBytes; }
    // The largest a one-byte count allows.
    constexpr std::size_t maxRecordBytes() const noexcept { return recordBytes(0xFF); }

    // Intel HEX: the byte count, two address bytes and the type before the data; the count
    // covers the data only, and the bytes sum to zero.
    static constexpr RecordFrame intelHex() noexcept { return {1, 4, 5, 0x00}; }
    // S-records: the byte count and the address before the data; the count covers every byte
    // after it, and the bytes sum to 0xFF.
    static constexpr RecordFrame motorolaS(std::size_t addressBytes) noexcept { return {2, 1 + addressBytes, 1, 0xFF}; }
};

} // namespace OrvaneCascade
