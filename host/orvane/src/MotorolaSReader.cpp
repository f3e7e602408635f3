#include "MotorolaSReader.h"

#include <algorithm>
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

constexpr std::size_t kMaxRecordBytes = 256;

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
    if (typeChar < '0' || typeChar > '9' || kRecordTypes[static_cast<std::size_t>(typeChar - '0')].kind == Kind::RESERVED)
        fail("unknown record type 'S" + std::string(1, typeChar) + "'");
    const auto typeIndex = static_cast<std::size_t>(typeChar - '0');
    const RecordType type = kRecordTypes[typeIndex];
    const auto name = [typeChar] { return std::string{'S', typeChar}; };

    const std::string_view digits = line.substr(2);
    if (digits.size() % 2 != 0) {
        requireHexDigits(digits);
        fail("odd number of hexadecimal digits");
    }
    if (digits.size() > 2 * kMaxRecordBytes) {
        requireHexDigits(digits);
        fail("the byte count disagrees with the record's length");
    }
    if (digits.empty())
        fail("truncated record");
    // The byte count and the address tell where the rest goes: a data record's bytes are
    // decoded straight into the run for the sink, its checksum after them.
    const std::size_t present = digits.size() / 2;
    unsigned sum = 0;
    const std::size_t count = getNumber(digits, 1, sum);
    const std::size_t head = std::min(present, type.addressBytes + 1);
    const std::uint64_t address = getNumber(digits.substr(2), head - 1, sum);
    const bool inRun = type.kind == Kind::DATA && present == count + 1 && count >= type.addressBytes + 1;
    std::array<std::uint8_t, kMaxRecordBytes> body;
    std::uint8_t* const data = inRun ? runSpace(address, count - type.addressBytes) : body.data();
    sum += getBytes(digits.substr(2 * head), data, present - head);
    if (present < count + 1)
        fail("truncated record: the byte count " + hexText(count, 2) + " needs " + std::to_string(2 * (count + 1))
             + " digits after '" + name() + "', the line has " + std::to_string(digits.size()));
    if (present > count + 1)
        fail("the byte count " + hexText(count, 2) + " disagrees with the record's length of "
             + std::to_string(present - 1) + " bytes");
    if (count < type.addressBytes + 1)
        fail("the byte count " + hexText(count, 2) + " is too small for an " + name() + " record");
    if (static_cast<std::uint8_t>(sum) != 0xFF) {
        const std::uint8_t checksum = data[count - type.addressBytes - 1];
        fail("bad checksum " + hexText(checksum, 2) + ", "
             + hexText(static_cast<std::uint8_t>(checksum + 0xFF - sum), 2) + " expected");
    }

    const std::size_t dataBytes = count - 1 - type.addressBytes;
    switch (type.kind) {
    case Kind::DATA:
        if (inRun)
            commitRun(dataBytes);
        else
            emit(address, data, dataBytes);
        ++m_dataRecords;
        break;
    case Kind::COUNT:
        if (dataBytes != 0)
            fail("the " + name() + " record carries bytes after its count");
        if (address != m_dataRecords)
            fail("the " + name() + " count " + std::to_string(address) + " differs from the "
                 + std::to_string(m_dataRecords) + " data records before it");
        break;
    case Kind::START:
        if (dataBytes != 0)
            fail("the " + name() + " record carries bytes after its address");
        break;
    default: // the header's text is no content
        break;
    }
    countRecord(typeIndex);
    return type.kind != Kind::START;
}

} // namespace OrvaneCascade
