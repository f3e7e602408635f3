#include "IntelHexReader.h"

#include <array>

namespace OrvaneCascade {

namespace {

enum RecordType : std::uint8_t {
    DATA = 0,
    END = 1,
    EXTENDED_SEGMENT_ADDRESS = 2,
    START_SEGMENT_ADDRESS = 3,
    EXTENDED_LINEAR_ADDRESS = 4,
    START_LINEAR_ADDRESS = 5,
};

constexpr std::array<std::string_view, 6> kRecordKinds{
    "data", "end", "extended segment address", "start segment address", "extended linear address",
    "start linear address",
};

// Byte count, two address bytes and type before the data, the checksum after it.
constexpr std::size_t kHeadBytes = 4;
constexpr std::size_t kFrameBytes = kHeadBytes + 1;
constexpr std::size_t kMaxRecordBytes = 255 + kFrameBytes;

} // namespace

std::span<const std::string_view> IntelHexReader::recordKindNames() const
{
    return kRecordKinds;
}

bool IntelHexReader::parseLine(std::string_view line)
{
    if (line.front() != ':')
        fail("the line does not start with ':'");
    const std::string_view digits = line.substr(1);
    if (digits.size() % 2 != 0) {
        requireHexDigits(digits);
        fail("odd number of hexadecimal digits");
    }
    if (digits.size() < 2 * kFrameBytes) {
        requireHexDigits(digits);
        fail("truncated record");
    }
    if (digits.size() > 2 * kMaxRecordBytes) {
        requireHexDigits(digits);
        fail("the byte count " + hexText(get_byte(digits), 2) + " disagrees with the record's length");
    }
    // The head tells where the rest goes: a data record's bytes are decoded straight into
    // the run for the sink, its checksum after them.
    const std::size_t present = digits.size() / 2;
    unsigned sum = 0;
    const std::uint64_t head = getNumber(digits, kHeadBytes, sum);
    const std::size_t count = head >> 24;
    const std::size_t expected = count + kFrameBytes;
    const auto offset = static_cast<std::uint32_t>(head >> 8 & 0xFFFF);
    const auto type = static_cast<std::uint8_t>(head);
    const bool inRun = type == DATA && present == expected && !wrapsSegment(offset, count);
    std::array<std::uint8_t, kMaxRecordBytes - kHeadBytes> body;
    std::uint8_t* const data = inRun ? runSpace(m_base + offset, count + 1) : body.data();
    sum += getBytes(digits.substr(2 * kHeadBytes), data, present - kHeadBytes);
    if (present < expected)
        fail("truncated record: the byte count " + hexText(count, 2) + " needs " + std::to_string(2 * expected)
             + " digits after ':', the line has " + std::to_string(digits.size()));
    if (present > expected)
        fail("the byte count " + hexText(count, 2) + " disagrees with the record's length of "
             + std::to_string(present - kFrameBytes) + " data bytes");
    if (static_cast<std::uint8_t>(sum) != 0) {
        const std::uint8_t checksum = data[count];
        fail("bad checksum " + hexText(checksum, 2) + ", " + hexText(static_cast<std::uint8_t>(checksum - sum), 2)
             + " expected");
    }

    const auto value16 = [&] { return std::uint64_t{data[0]} << 8 | data[1]; };
    switch (type) {
    case DATA:
        if (inRun)
            commitRun(count);
        else
            putData(offset, data, count);
        break;
    case END:
        if (count != 0)
            fail("the end record (01) carries data");
        break;
    case EXTENDED_SEGMENT_ADDRESS:
        requireLength(count, 2, "extended segment address record (02)");
        m_base = value16() << 4;
        m_segmented = true;
        break;
    case START_SEGMENT_ADDRESS:
        requireLength(count, 4, "start segment address record (03)");
        break;
    case EXTENDED_LINEAR_ADDRESS:
        requireLength(count, 2, "extended linear address record (04)");
        if (offset != 0)
            fail("the extended linear address record (04) has the address field " + hexText(offset, 4)
                 + ", not 0x0000");
        m_base = value16() << 16;
        m_segmented = false;
        break;
    case START_LINEAR_ADDRESS:
        requireLength(count, 4, "start linear address record (05)");
        break;
    default:
        fail("unknown record type " + hexText(type, 2));
    }
    countRecord(type);
    return type != END;
}

void IntelHexReader::putData(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count)
{
    if (!wrapsSegment(offset, count)) {
        emit(m_base + offset, bytes, count);
        return;
    }
    const std::size_t first = static_cast<std::size_t>(kSegment - offset);
    emit(m_base + offset, bytes, first);
    emit(m_base, bytes + first, count - first);
}

void IntelHexReader::requireLength(std::size_t count, std::size_t expected, std::string_view record) const
{
    if (count != expected)
        fail("the " + std::string(record) + " holds " + std::to_string(count) + " bytes, not "
             + std::to_string(expected));
}

} // namespace OrvaneCascade
