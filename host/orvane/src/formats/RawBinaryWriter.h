#pragma once
// A raw binary image: the port's words as bytes from byte 0, each word's least significant
// byte first, as objcopy -O binary writes one.

#include "ContentFileWriter.h"

namespace OrvaneCascade {

class RawBinaryWriter final : public ContentFileWriter {
public:
    using ContentFileWriter::ContentFileWriter;

protected:
    void writeBody() override;
};

} // namespace OrvaneCascade
