#include "MotorolaSReader.h"

#include <array>

namespace OrvaneCascade {

namespace {

enum class Kind { HEADER, DATA, COUNT, START, RESERVED };

struct RecordType {
    Kind kind;
    std::size_t addressBytes;
};

// Indexed by the digit after 'S'.
constexpr std::array<RecordType, 10> kRecordTypes{{
    {Kind::HEADER, 2},
    {Kind::DATA, 2},
    {Kind::DATA, 3},
    {Kind::DATA, 4},
    {Kind::RESERVED, 0},
    {Kind::COUNT, 2},
    {Kind::COUNT, 3},
    {Kind::START, 4},
    {Kind::START, 3},
    {Kind::START, 2},
}};

constexpr std::array<std::string_view, 10> kRecordKinds{
    "header (S0)", "data (S1)", "data (S2)", "data (S3)", "reserved (S4)",
    "count (S5)", "count (S6)", "start address (S7)", "start address (S8)", "start address (S9)",
};

// The widest count field: the widest address.
constexpr std::size_t kMaxCountBytes = 4;

} // namespace

std::span<const std::string_view> MotorolaSReader::recordKindNames() const
{
    return kRecordKinds;
}

bool MotorolaSReader::parseLine(std::string_view line)
{
    if (line.front() != 'S')
        fail("the line does not start with 'S'");
    if (line.size() < 2)
        fail("truncated record");
    const char typeChar = line[1];
    // A character below '0' wraps round above the table.
    const auto typeIndex = static_cast<std::size_t>(typeChar - '0');
    if (typeIndex >= kRecordTypes.size() || kRecordTypes[typeIndex].kind == Kind::RESERVED)
        fail("unknown record type 'S" + std::string(1, typeChar) + "'");
    const RecordType type = kRecordTypes[typeIndex];
    const auto name = [typeChar] { return std::string{'S', typeChar}; };

    // A data record's bytes are decoded straight into the run for the sink.
    const std::uint64_t addressMask = (std::uint64_t{1} << (8 * type.addressBytes)) - 1;
    const Record record =
        readRecord(line, RecordFrame::motorolaS(type.addressBytes), [&](std::uint64_t head, std::size_t count) -> std::uint8_t* {
            return type.kind == Kind::DATA ? runSpace(head & addressMask, count) : nullptr;
        });
    const std::uint64_t address = record.head & addressMask;
    const std::size_t dataBytes = record.dataBytes;
    const std::uint8_t* const data = record.data;
    switch (type.kind) {
    case Kind::DATA:
        if (record.inRun)
            commitRun(dataBytes);
        else
            emit(address, data, dataBytes);
        ++m_dataRecords;
        break;
    case Kind::COUNT: {
        // srec_cat writes the count in the data records' address size: the field runs on
        // into the bytes after the address, up to four bytes in all.
        const std::size_t countBytes = type.addressBytes + dataBytes;
        if (countBytes > kMaxCountBytes)
            fail("the " + name() + " record carries bytes after its count");
        std::uint64_t counted = address;
        for (std::size_t i = 0; i < dataBytes; ++i)
            counted = counted << 8 | data[i];
        if (m_countsPending) {
            const PendingCount pending{lineCount(), typeChar, counted, m_dataRecords};
            if (!m_firstCount)
                m_firstCount = pending;
            else if (!m_otherCount && pending.earlier() != m_firstCount->earlier())
                m_otherCount = pending;
        } else if (counted != m_dataRecords) {
            fail(countMismatch(typeChar, counted, m_dataRecords));
        }
        break;
    }
    case Kind::START:
        if (dataBytes != 0)
            fail("the " + name() + " record carries bytes after its address");
        // Writers without a start address put 0 there.
        if (address != 0)
            setStartAddress({static_cast<std::uint32_t>(address), false});
        break;
    default: // the header's text is no content
        break;
    }
    countRecord(typeIndex);
    return type.kind != Kind::START;
}

bool MotorolaSReader::resumeAfter(std::string_view, bool)
{
    m_countsPending = true;
    return true;
}

std::optional<ContentFileError> MotorolaSReader::continueFrom(const ContentFileReader& previous)
{
    const std::uint64_t earlier = dynamic_cast<const MotorolaSReader&>(previous).m_dataRecords;
    m_dataRecords += earlier;
    for (const std::optional<PendingCount>& pending : {m_firstCount, m_otherCount})
        if (pending && pending->earlier() != earlier)
            return ContentFileError{CascadeConverter::FILE_MALFORMED, pending->line,
                                    countMismatch(pending->typeChar, pending->counted, earlier + pending->before)};
    return std::nullopt;
}

void MotorolaSReader::carryOn(const ContentFileReader& previous)
{
    m_dataRecords = dynamic_cast<const MotorolaSReader&>(previous).m_dataRecords;
}

std::string MotorolaSReader::countMismatch(char typeChar, std::uint64_t counted, std::uint64_t records)
{
    return "the S" + std::string(1, typeChar) + " count " + std::to_string(counted) + " differs from the "
           + std::to_string(records) + " data records before it";
}

} // namespace OrvaneCascade
