#pragma once
// Intel HEX: records 00 data, 01 end, 02 extended segment address, 03 start segment
// address, 04 extended linear address, 05 start linear address.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class IntelHexReader : public ContentFileReader {
public:
    IntelHexReader(std::istream& in, ContentRecordSink& sink) : IntelHexReader(in, sink, false) {}

    std::span<const std::string_view> recordKindNames() const override;
    // A piece takes on the 02 or 04 record in force where it starts; the word-addressed form
    // follows its records from one to the next, and is read whole.
    bool readsInPieces() const noexcept override { return !m_wordRecords; }
    // A 64 KiB segment of one-byte records and a little more: a writer that gives the upper
    // address whenever it changes gives one within it.
    std::size_t lookBackBytes() const noexcept override { return std::size_t{1} << 20; }
    bool resumeAfter(std::string_view before, bool atFileStart) override;
    void carryOn(const ContentFileReader& previous) override;

protected:
    // wordRecords: the data records' addresses count words, and their data go through putData.
    IntelHexReader(std::istream& in, ContentRecordSink& sink, bool wordRecords)
        : ContentFileReader(in, sink), m_wordRecords(wordRecords)
    {
    }

    bool parseLine(std::string_view line) override;
    bool lineBreakFailsRecord() const noexcept override { return true; }
    // A data record's count bytes at offset, from the last 02 or 04 record's base.
    virtual void putData(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count);
    std::uint64_t base() const noexcept { return m_base; }
    // After an 02 record offsets wrap inside the 64 KiB segment.
    bool segmented() const noexcept { return m_segmented; }

    static constexpr std::uint64_t kSegment = 0x10000;

private:
    // Whether count bytes from offset run past the end of the 64 KiB segment of an 02 record.
    bool wrapsSegment(std::uint32_t offset, std::size_t count) const noexcept
    {
        return m_segmented && offset + count > kSegment;
    }
    void requireLength(std::size_t count, std::size_t expected, std::string_view record) const;
    // The address records and the start records carry no offset.
    void requireNoOffset(std::uint32_t offset, std::string_view record) const;

    bool m_wordRecords;
    // Set by the last 02 or 04 record; a later one replaces it.
    std::uint64_t m_base = 0;
    // After an 02 record offsets wrap inside the 64 KiB segment.
    bool m_segmented = false;
};

} // namespace OrvaneCascade
