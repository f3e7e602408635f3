#pragma once
// Motorola S-records: S0 header, S1/S2/S3 data with 16/24/32-bit addresses, S5/S6 record
// counts, S7/S8/S9 start addresses that end the file.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class MotorolaSReader final : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    std::span<const std::string_view> recordKindNames() const override;

protected:
    bool parseLine(std::string_view line) override;
    bool lineBreakFailsRecord() const noexcept override { return true; }

private:
    std::uint64_t m_dataRecords = 0;
};

} // namespace OrvaneCascade
