// libFuzzer target: the Verilog memory reader on arbitrary input.

#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return OrvaneCascade::fuzzReader(OrvaneCascade::CascadeConverter::VERILOG_MEM, data, size);
}
