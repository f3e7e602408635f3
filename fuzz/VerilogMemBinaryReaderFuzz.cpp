// libFuzzer target: the binary Verilog memory ($readmemb) reader on arbitrary input.

#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return OrvaneCascade::fuzzReader(OrvaneCascade::CascadeConverter::VERILOG_MEM_BINARY, data, size);
}
