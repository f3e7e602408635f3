#pragma once
// The record types of Intel HEX, as its readers and writers name them.

#include <cstdint>

namespace OrvaneCascade::IntelHexRecord {

enum Type : std::uint8_t {
    DATA = 0,
    END = 1,
    EXTENDED_SEGMENT_ADDRESS = 2,
    START_SEGMENT_ADDRESS = 3,
    EXTENDED_LINEAR_ADDRESS = 4,
    START_LINEAR_ADDRESS = 5,
};

} // namespace OrvaneCascade::IntelHexRecord
