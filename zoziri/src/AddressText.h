#pragma once
// An address as the editor shows it: the fewest digits of the address radix, upper case.

#include "NumGeneral.h"

#include <cstdint>
#include <string>

namespace ZoziriEditor {

class AddressText {
public:
    static std::string of(std::uint32_t address, NumGeneral::NumFormat format);
};

} // namespace ZoziriEditor
