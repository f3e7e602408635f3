#pragma once
// Verilog memory files as $readmemb reads them: the words in binary digits, all else (comments,
// '_', "@address" in hexadecimal) as $readmemh has it.

#include "VerilogMemReader.h"

namespace OrvaneCascade {

class VerilogMemBinaryReader final : public VerilogMemReader {
public:
    VerilogMemBinaryReader(std::istream& in, ContentRecordSink& sink) : VerilogMemReader(in, sink, 1) {}
};

} // namespace OrvaneCascade
