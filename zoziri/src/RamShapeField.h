#pragma once
// A depth or a width of the RAM configuration, read from its edit: a value that the two-port
// memory's shape rules accept.

#include <cstdint>

namespace ZoziriEditor {

class RamShapeField {
public:
    // The depth read; throws std::out_of_range above the largest depth ("Given data depth is
    // too large!"), std::invalid_argument for any other refusal ("Given data depth is invalid!").
    static std::uint32_t depth(std::uint32_t value);
    // As depth, for a width ("Given data width is ...").
    static std::uint32_t width(std::uint32_t value);
};

} // namespace ZoziriEditor
