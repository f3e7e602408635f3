#include "OrvaneMemory.h"

namespace OrvaneMemory {

int MemoryInterface::validateMemData(const OrvaneUtils::UnlimitedVoid& word) const
{
    return word.hasBitsAbove(getDataWidth()) ? 2 : 1;
}

} // namespace OrvaneMemory
