#include "RadixTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

namespace ZoziriEditor {

namespace {

constexpr std::array<NumGeneral::NumFormat, RadixTable::kCount> kFormats = {NumGeneral::HEXADECIMAL, NumGeneral::BINARY,
                                                                            NumGeneral::DECIMAL};
// In the same order; built when the module is loaded, so that the references handed out live
// as long as it.
const std::array<std::string, RadixTable::kCount> kNames = {"HEX", "BIN", "DEC"};

// The format's position; kCount for one the list does not hold.
std::size_t find(NumGeneral::NumFormat format)
{
    return std::size_t(std::distance(kFormats.begin(), std::find(kFormats.begin(), kFormats.end(), format)));
}

} // namespace

NumGeneral::NumFormat RadixTable::formatAt(std::uint32_t position)
{
    if (position >= kCount)
        throw std::invalid_argument("EXCEPTION: Invalid number format drop-down option detected!");
    return kFormats[position];
}

std::uint32_t RadixTable::positionOf(NumGeneral::NumFormat format)
{
    const std::size_t position = find(format);
    if (position == kCount)
        throw std::invalid_argument("EXCEPTION: Invalid number format index detected!");
    return std::uint32_t(position);
}

const std::string& RadixTable::nameOf(NumGeneral::NumFormat format)
{
    const std::size_t position = find(format);
    if (position == kCount)
        throw std::invalid_argument("Invalid number format detected.");
    return kNames[position];
}

} // namespace ZoziriEditor
