#pragma once
// What a content file holds, as the host program's "info" reports it: the format, its
// header where it has one, the records by kind, and the addresses and words its data covers in a given port.

#include "OrvaneCascade.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OrvaneCascade {

struct ContentFileSummary {
    // Inclusive ranges; only the first kMaxRanges are kept, the counts tell how many there are.
    struct Range {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    static constexpr std::size_t kMaxRanges = 16;

    CascadeConverter::FileFormat format = CascadeConverter::UNKNOWN_FORMAT;
    std::uint64_t lines = 0;
    std::vector<std::pair<std::string, std::uint64_t>> records; // kind, count; kinds present only
    std::vector<std::pair<std::string, std::string>> header;    // name, value of a header's statements
    std::uint64_t dataBytes = 0;                                // distinct byte addresses given
    std::vector<Range> byteRanges;
    std::uint64_t byteRangeCount = 0;
    std::vector<Range> wordRanges;
    std::uint64_t wordRangeCount = 0;
    std::uint64_t words = 0; // words of the port the data touches
};

// Reads the input against the shape of the converter's port as readAll would; the converter
// is not changed. The ranges are the port's byte addresses and words. Returns FILE_SUCCESS,
// or the status readAll would give, with getLastFileStatus() telling what failed.
int summarizeContentFile(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                         const CascadeConverter::InputFileDescriptionStruct& input, ContentFileSummary& summary);

// The lowest and the highest byte address the input's data give, read against no memory, so
// that a file linked elsewhere than byte 0 can be offered a base address. FILE_SUCCESS with
// lowest > highest for a file without data; otherwise the status validateInputFile would give.
int findContentFileSpan(const CascadeConverter::InputFileDescriptionStruct& input, std::uint64_t& lowest,
                        std::uint64_t& highest);

} // namespace OrvaneCascade
