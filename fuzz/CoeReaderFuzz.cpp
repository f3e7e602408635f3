// libFuzzer target: the COE reader on arbitrary input.

#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return OrvaneCascade::fuzzReader(OrvaneCascade::CascadeConverter::COE, data, size);
}
