// libFuzzer target: the Motorola S-record reader on arbitrary input.

#include "FuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return OrvaneCascade::fuzzReader(OrvaneCascade::CascadeConverter::MOTOROLA_S, data, size);
}
