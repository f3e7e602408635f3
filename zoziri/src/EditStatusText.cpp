#include "EditStatusText.h"

namespace ZoziriEditor {

namespace {

// Not std::to_string: its digit table would bind the module to a library it cannot unload.
std::string addressText(std::uint32_t address, NumGeneral::NumFormat format)
{
    return NumGeneral::removeLeadingZeros(NumGeneral::uLongToNumString(address, NumGeneral::numFormatToNumBase(format)));
}

std::string wordCount(std::uint32_t count)
{
    return addressText(count, NumGeneral::DECIMAL) + (count == 1 ? " word" : " words");
}

} // namespace

std::string EditStatusText::selection(std::uint32_t first, std::uint32_t last, NumGeneral::NumFormat addressFormat)
{
    const std::string range = first == last ? addressText(first, addressFormat)
                                            : addressText(first, addressFormat) + "\u2013" + addressText(last, addressFormat);
    return "Selected " + range + " (" + wordCount(last - first + 1) + ")";
}

std::string EditStatusText::current(std::uint32_t address, NumGeneral::NumFormat addressFormat)
{
    return "Address " + addressText(address, addressFormat);
}

std::string EditStatusText::step(bool undone, const std::string& what, std::uint32_t first, std::uint32_t count,
                                 NumGeneral::NumFormat addressFormat)
{
    return std::string(undone ? "Undo: " : "Redo: ") + what + " of " + wordCount(count) + " at " +
           addressText(first, addressFormat);
}

std::string EditStatusText::notFound()
{
    return "Not found";
}

std::string EditStatusText::stepsDropped(int count)
{
    const std::string steps = count == 1 ? "The oldest undo step was"
                                         : "The " + addressText(std::uint32_t(count), NumGeneral::DECIMAL) +
                                               " oldest undo steps were";
    return steps + " dropped to keep the history within its bound";
}

} // namespace ZoziriEditor
