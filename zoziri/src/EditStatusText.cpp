#include "EditStatusText.h"

#include "AddressText.h"

namespace ZoziriEditor {

namespace {

std::string wordCount(std::uint32_t count)
{
    return AddressText::of(count, NumGeneral::DECIMAL) + (count == 1 ? " word" : " words");
}

} // namespace

std::string EditStatusText::place(const EditPlace& place, NumGeneral::NumFormat addressFormat)
{
    switch (place.kind) {
    case EditPlace::SELECTION:
        return selection(place.first, place.last, addressFormat);
    case EditPlace::WORD:
        return current(place.first, addressFormat);
    case EditPlace::NOWHERE:
        break;
    }
    return {};
}

std::string EditStatusText::selection(std::uint32_t first, std::uint32_t last, NumGeneral::NumFormat addressFormat)
{
    const std::string range = first == last ? AddressText::of(first, addressFormat)
                                            : AddressText::of(first, addressFormat) + "\u2013" + AddressText::of(last, addressFormat);
    return "Selected " + range + " (" + wordCount(last - first + 1) + ")";
}

std::string EditStatusText::current(std::uint32_t address, NumGeneral::NumFormat addressFormat)
{
    return "Address " + AddressText::of(address, addressFormat);
}

std::string EditStatusText::step(bool undone, const std::string& what, std::uint32_t first, std::uint32_t count,
                                 NumGeneral::NumFormat addressFormat)
{
    return std::string(undone ? "Undo: " : "Redo: ") + what + " of " + wordCount(count) + " at " +
           AddressText::of(first, addressFormat);
}

std::string EditStatusText::notFound()
{
    return "Not found";
}

std::string EditStatusText::foundAroundTheEnd(std::uint32_t address, bool forward, NumGeneral::NumFormat addressFormat)
{
    return "Found at " + AddressText::of(address, addressFormat) + ", searching from the " + (forward ? "start" : "end");
}

std::string EditStatusText::spoken(const std::string& shown)
{
    return shown.empty() ? "No current word" : shown;
}

std::string EditStatusText::imported(const std::string& fileName, OrvaneCascade::CascadeConverter::MemoryPort port)
{
    return "Imported " + fileName + " through the " + (port == OrvaneCascade::CascadeConverter::WRITE_PORT ? "write" : "read") + " port";
}

std::string EditStatusText::reset()
{
    return "Reset: every word unwritten, the default value 0";
}

std::string EditStatusText::stepsDropped(int count)
{
    const std::string steps = count == 1 ? "The oldest undo step was"
                                         : "The " + AddressText::of(std::uint32_t(count), NumGeneral::DECIMAL) +
                                               " oldest undo steps were";
    return steps + " dropped to keep the history within its bound";
}

} // namespace ZoziriEditor
