#include "MotorolaSWriter.h"

#include <array>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kRecordBytes = 32;
// A record's byte count also covers its address and checksum.
constexpr std::size_t kMaxHeaderBytes = 255 - 2 - 1;

struct AddressSize {
    std::uint64_t highest;
    std::size_t bytes;
    char dataType;
    char endType;
};

constexpr std::array<AddressSize, 3> kAddressSizes{{
    {0xFFFF, 2, '1', '9'},
    {0xFFFFFF, 3, '2', '8'},
    {0xFFFFFFFF, 4, '3', '7'},
}};

struct CountSize {
    std::uint64_t highest;
    std::size_t bytes;
    char type;
};

constexpr std::array<CountSize, 2> kCountSizes{{
    {0xFFFF, 2, '5'},
    {0xFFFFFF, 3, '6'},
}};

// The data and end records' address size, which the highest address needs.
const AddressSize& addressSizeFor(std::uint64_t highest)
{
    return *std::find_if(kAddressSizes.begin(), kAddressSizes.end() - 1,
                         [&](const AddressSize& entry) { return highest <= entry.highest; });
}

} // namespace

MotorolaSWriter::MotorolaSWriter(const ContentWordSource& words, FileProgressObserver* observer, std::string header)
    : ContentFileWriter(words, observer), m_header(std::move(header))
{
}

void MotorolaSWriter::writeBody()
{
    writeHead();
    writeTail(writeSlice(0, m_words.depth()));
}

std::unique_ptr<ContentFileWriter> MotorolaSWriter::sliceWriter() const
{
    return std::make_unique<MotorolaSWriter>(m_words, nullptr, m_header);
}

std::size_t MotorolaSWriter::blockAlignment() const noexcept
{
    return kRecordBytes;
}

void MotorolaSWriter::writeHead()
{
    const std::string_view header = std::string_view(m_header).substr(0, kMaxHeaderBytes);
    putRecord('0', 2, 0, reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
}

std::uint64_t MotorolaSWriter::writeSlice(std::uint32_t firstWord, std::uint32_t endWord)
{
    const AddressSize& size = addressSizeFor(highestAddress());
    const std::array<char, 2> mark{'S', size.dataType};
    const bool wide = HexCodec::simd();
    std::uint64_t records = 0;
    forEachByteBlock(kRecordBytes, firstWord, endWord, [&](std::uint64_t first, const std::uint8_t* bytes, std::size_t count) {
        std::size_t done = 0;
        if (const std::size_t full = wide ? count / kRecordBytes : 0) {
            putFullRecords<kRecordBytes>(std::string_view(mark.data(), mark.size()), RecordFrame::motorolaS(size.bytes),
                                         first, kRecordBytes, bytes, full);
            done = full * kRecordBytes;
            records += full;
        }
        for (; done < count; done += kRecordBytes, ++records)
            putRecord(size.dataType, size.bytes, first + done, bytes + done, std::min(kRecordBytes, count - done));
    });
    return records;
}

void MotorolaSWriter::writeTail(std::uint64_t records)
{
    for (const CountSize& entry : kCountSizes)
        if (records <= entry.highest) {
            putRecord(entry.type, entry.bytes, records, nullptr, 0);
            break;
        }
    // The end record carries the start address; one that a segment gives is made linear.
    std::uint64_t start = 0;
    if (const auto& given = startAddress())
        start = given->segmented ? (given->value >> 16) * 16 + (given->value & 0xFFFF) : given->value;
    const AddressSize& size = addressSizeFor(std::max(highestAddress(), start));
    putRecord(size.endType, size.bytes, start, nullptr, 0);
}

void MotorolaSWriter::putRecord(char type, std::size_t addressBytes, std::uint64_t address, const std::uint8_t* data,
                                std::size_t count)
{
    const std::array<char, 2> mark{'S', type};
    ContentFileWriter::putRecord(std::string_view(mark.data(), mark.size()), RecordFrame::motorolaS(addressBytes), address,
                                 data, count);
}

} // namespace OrvaneCascade
