#include "AddressText.h"

namespace ZoziriEditor {

// Not std::to_string: its digit table would bind the module to a library it cannot unload.
std::string AddressText::of(std::uint32_t address, NumGeneral::NumFormat format)
{
    return NumGeneral::uLongToNumString(address, NumGeneral::numFormatToNumBase(format));
}

} // namespace ZoziriEditor
