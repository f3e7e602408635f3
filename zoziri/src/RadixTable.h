#pragma once
// The three radixes the editor offers, in the order its radix lists show them: hexadecimal,
// binary, decimal, named "HEX", "BIN", "DEC".

#include "NumGeneral.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZoziriEditor {

class RadixTable {
public:
    static constexpr std::size_t kCount = 3;

    // Throws std::invalid_argument for a position past the list.
    static NumGeneral::NumFormat formatAt(std::uint32_t position);
    // Throws std::invalid_argument for a format the list does not hold.
    static std::uint32_t positionOf(NumGeneral::NumFormat format);
    // A reference to one of the module's constant names; throws std::invalid_argument for a
    // format the list does not hold.
    static const std::string& nameOf(NumGeneral::NumFormat format);
};

} // namespace ZoziriEditor
