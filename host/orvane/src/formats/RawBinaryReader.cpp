#include "RawBinaryReader.h"

#include <array>

namespace OrvaneCascade {

namespace {

constexpr std::array<std::string_view, 1> kRecordKinds{"bytes"};

// A read at a time, decoded nowhere: the bytes go straight into the run for the sink.
constexpr std::size_t kPieceBytes = std::size_t{1} << 14;

} // namespace

std::span<const std::string_view> RawBinaryReader::recordKindNames() const
{
    return kRecordKinds;
}

void RawBinaryReader::readContent()
{
    const std::uint64_t capacity = sinkByteCount();
    std::uint64_t read = 0;
    for (;;) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, capacity - read + 1));
        std::uint8_t* const space = runSpace(read, wanted);
        const std::size_t got = readSome(reinterpret_cast<char*>(space), wanted);
        if (got == 0)
            break;
        if (read + got > capacity)
            failTooLong(read + got);
        commitRun(got);
        countRecord(0, got);
        read += got;
    }
    if (read == 0)
        fail("the file is empty");
}

void RawBinaryReader::failTooLong(std::uint64_t read)
{
    // A file's size is told whole from the file system; a pipe's rest is not read, since it
    // may never end.
    const std::string memory = "the memory's " + std::to_string(sinkByteCount()) + " bytes";
    const std::uint64_t length = knownLength();
    if (length < read)
        fail(CascadeConverter::FILE_BEYOND_MEMORY, "the input holds more than " + memory);
    fail(CascadeConverter::FILE_BEYOND_MEMORY, "the file's " + std::to_string(length) + " bytes do not fit " + memory);
}

} // namespace OrvaneCascade
