#pragma once
// Motorola S-records: an S0 header carrying the given text, S1, S2 or S3 data records
// as the highest address needs, an S5 or S6 record count and the matching S9, S8 or S7.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class MotorolaSWriter final : public ContentFileWriter {
public:
    MotorolaSWriter(const ContentWordSource& words, FileProgressObserver* observer, std::string header);

protected:
    void writeBody() override;
    std::unique_ptr<ContentFileWriter> sliceWriter() const override;
    std::size_t blockAlignment() const noexcept override;
    void writeHead() override;
    std::uint64_t writeSlice(std::uint32_t first, std::uint32_t end) override;
    void writeTail(std::uint64_t records) override;

private:
    void putRecord(char type, std::size_t addressBytes, std::uint64_t address, const std::uint8_t* data,
                   std::size_t count);

    std::string m_header;
};

} // namespace OrvaneCascade
