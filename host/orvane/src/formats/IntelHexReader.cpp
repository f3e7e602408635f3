#include "IntelHexReader.h"

#include "IntelHexRecordType.h"

#include <algorithm>
#include <array>

namespace OrvaneCascade {

namespace {

using namespace IntelHexRecord;

constexpr std::array<std::string_view, 6> kRecordKinds{
    "data", "end", "extended segment address", "start segment address", "extended linear address",
    "start linear address",
};

} // namespace

std::span<const std::string_view> IntelHexReader::recordKindNames() const
{
    return kRecordKinds;
}

bool IntelHexReader::parseLine(std::string_view line)
{
    if (line.front() != ':')
        fail("the line does not start with ':'");
    // A data record's bytes are decoded straight into the run for the sink.
    const Record record = readRecord(line, RecordFrame::intelHex(), [this](std::uint64_t head, std::size_t count) -> std::uint8_t* {
        const auto offset = static_cast<std::uint32_t>(head >> 8 & 0xFFFF);
        if (static_cast<std::uint8_t>(head) != DATA || m_wordRecords || wrapsSegment(offset, count))
            return nullptr;
        return runSpace(m_base + offset, count);
    });
    const auto offset = static_cast<std::uint32_t>(record.head >> 8 & 0xFFFF);
    const auto type = static_cast<std::uint8_t>(record.head);
    const std::uint8_t* const data = record.data;
    const auto value16 = [&] { return std::uint64_t{data[0]} << 8 | data[1]; };
    const auto value32 = [&] {
        return static_cast<std::uint32_t>(data[0]) << 24 | static_cast<std::uint32_t>(data[1]) << 16
               | static_cast<std::uint32_t>(data[2]) << 8 | data[3];
    };
    switch (type) {
    case DATA:
        if (record.inRun)
            commitRun(record.dataBytes);
        else
            putData(offset, data, record.dataBytes);
        break;
    case END:
        if (record.dataBytes != 0)
            fail("the end record (01) carries data");
        break;
    case EXTENDED_SEGMENT_ADDRESS:
        requireLength(record.dataBytes, 2, "extended segment address record (02)");
        requireNoOffset(offset, "extended segment address record (02)");
        m_base = value16() << 4;
        m_segmented = true;
        break;
    case START_SEGMENT_ADDRESS:
        requireLength(record.dataBytes, 4, "start segment address record (03)");
        requireNoOffset(offset, "start segment address record (03)");
        setStartAddress({value32(), true});
        break;
    case EXTENDED_LINEAR_ADDRESS:
        requireLength(record.dataBytes, 2, "extended linear address record (04)");
        requireNoOffset(offset, "extended linear address record (04)");
        m_base = value16() << 16;
        m_segmented = false;
        break;
    case START_LINEAR_ADDRESS:
        requireLength(record.dataBytes, 4, "start linear address record (05)");
        requireNoOffset(offset, "start linear address record (05)");
        setStartAddress({value32(), false});
        break;
    default:
        fail("unknown record type " + hexText(type, 2));
    }
    countRecord(type);
    return type != END;
}

bool IntelHexReader::resumeAfter(std::string_view before, bool atFileStart)
{
    // The last line of before that is an 02 or 04 record by its type field gives the base. If
    // it is a bad record after all, reading the piece it lies in fails there, before this one.
    constexpr std::size_t kTypeAt = 7;
    constexpr std::size_t kValueAt = 9;
    std::size_t end = before.size();
    for (;;) {
        const std::size_t lineBreak = end == 0 ? std::string_view::npos : before.find_last_of("\r\n", end - 1);
        if (lineBreak == std::string_view::npos && !atFileStart)
            return false;
        const std::size_t start = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
        const std::string_view line = before.substr(start, end - start);
        if (line.size() >= kValueAt + 4 && line.front() == ':' && line[kTypeAt] == '0'
            && (line[kTypeAt + 1] == '2' || line[kTypeAt + 1] == '4')) {
            std::uint64_t value = 0;
            for (const char c : line.substr(kValueAt, 4))
                value = value << 4 | static_cast<std::uint64_t>(std::max(NumGeneral::digitValue(c), 0) & 0xF);
            m_segmented = line[kTypeAt + 1] == '2';
            m_base = m_segmented ? value << 4 : value << 16;
            return true;
        }
        if (lineBreak == std::string_view::npos)
            return true;
        end = lineBreak;
    }
}

void IntelHexReader::carryOn(const ContentFileReader& previous)
{
    const auto& before = dynamic_cast<const IntelHexReader&>(previous);
    m_base = before.m_base;
    m_segmented = before.m_segmented;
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

void IntelHexReader::requireNoOffset(std::uint32_t offset, std::string_view record) const
{
    // Intel defines the field as 0000 for these records; a value there could be meant as an address.
    if (offset != 0)
        fail("the " + std::string(record) + " has the address field " + hexText(offset, 4) + ", not 0x0000");
}

} // namespace OrvaneCascade
