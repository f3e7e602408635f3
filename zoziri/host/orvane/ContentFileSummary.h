#pragma once
// What a content file holds, as the host program's "info" reports it: the format, its
// header where it has one, the records by kind, and the addresses and words its data covers in a given port.

#include "OrvaneCascade.h"

#include <cstdint>
#include <optional>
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

// For a file the port refused to read as input names it: the format it more likely is, read
// against the port's shape (an Intel-Hex file each of whose data records holds one word of the
// port, at the word address after the one before, is word-addressed); UNKNOWN_FORMAT where
// nothing suggests one. The converter and the last file status are not changed.
CascadeConverter::FileFormat likelyFormatOfRefused(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                                                  const CascadeConverter::InputFileDescriptionStruct& input);

// The base from which all of a file's data, byte addresses [lowest, highest], fit a memory of
// memoryBytes bytes: the lowest address rounded down to a multiple of the memory's size. None
// where that base is 0 (the data do not fit from 0 either) or where no base of 32 bits makes
// them fit.
std::optional<std::uint32_t> offeredImportBase(std::uint64_t lowest, std::uint64_t highest, std::uint64_t memoryBytes);
// The base to offer after readAll through a port of memory failed with refusal: none unless
// the refusal gives the span of the file's data.
std::optional<std::uint32_t> offeredImportBase(const CascadeConverter::FileStatusInfo& refusal,
                                               const OrvaneMemory::MemoryInterface& memory);

} // namespace OrvaneCascade
