#pragma once
// What reads a file whose content is of no known format: it names the first line that is
// no record or word of any of them, so that the user sees what the file holds.

#include "ContentFileReader.h"

namespace OrvaneCascade {

class UnknownFormatReader final : public ContentFileReader {
public:
    using ContentFileReader::ContentFileReader;

    std::span<const std::string_view> recordKindNames() const override { return {}; }

protected:
    bool parseLine(std::string_view line) override;
};

} // namespace OrvaneCascade
