// libFuzzer target: the raw binary reader on arbitrary input, shorter and longer than the memory.

#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return OrvaneCascade::fuzzReader(OrvaneCascade::CascadeConverter::RAW_BINARY, data, size);
}
