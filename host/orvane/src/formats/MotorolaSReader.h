#pragma once
// Motorola S-records: S0 header, S1/S2/S3 data with 16/24/32-bit addresses, S5/S6 record
// counts, S7/S8/S9 start addresses that end the file.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class MotorolaSReader final : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    std::span<const std::string_view> recordKindNames() const override;
    // A piece needs nothing of the lines before it but the number of data records, for its
    // count records: these are checked once the pieces before are known.
    bool readsInPieces() const noexcept override { return true; }
    bool resumeAfter(std::string_view before, bool atFileStart) override;
    std::optional<ContentFileError> continueFrom(const ContentFileReader& previous) override;
    void carryOn(const ContentFileReader& previous) override;

protected:
    bool parseLine(std::string_view line) override;
    bool lineBreakFailsRecord() const noexcept override { return true; }

private:
    // A count record of a piece whose earlier data records are not known yet.
    struct PendingCount {
        std::uint64_t line;
        char typeChar;
        std::uint64_t counted;
        // The piece's data records before it.
        std::uint64_t before;
        // The data records the pieces before must hold for the count to be right; none when
        // it is too small for any.
        std::optional<std::uint64_t> earlier() const
        {
            return counted >= before ? std::optional<std::uint64_t>(counted - before) : std::nullopt;
        }
    };
    static std::string countMismatch(char typeChar, std::uint64_t counted, std::uint64_t records);

    std::uint64_t m_dataRecords = 0;
    // In a piece after the first: its first count record, and the first that asks the pieces
    // before for another number of data records than that one. Only these two can be the
    // piece's first wrong count.
    bool m_countsPending = false;
    std::optional<PendingCount> m_firstCount;
    std::optional<PendingCount> m_otherCount;
};

} // namespace OrvaneCascade
