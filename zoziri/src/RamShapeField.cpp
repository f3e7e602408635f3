#include "RamShapeField.h"

#include "OrvaneCascade.h"

#include <stdexcept>

namespace ZoziriEditor {

namespace {

using CascadeConverter = OrvaneCascade::CascadeConverter;

// What a field checks its value with, and the refusals' texts.
struct Rule {
    int (*validate)(std::uint32_t);
    const char* tooLarge;
    const char* invalid;
};

constexpr Rule kDepth{&CascadeConverter::validateDataDepth, "Given data depth is too large!",
                      "Given data depth is invalid!"};
constexpr Rule kWidth{&CascadeConverter::validateDataWidth, "Given data width is too large!",
                      "Given data width is invalid!"};

std::uint32_t checked(std::uint32_t value, const Rule& rule)
{
    switch (rule.validate(value)) {
    case 1:
        return value;
    case 2:
        throw std::out_of_range(rule.tooLarge);
    default:
        throw std::invalid_argument(rule.invalid);
    }
}

} // namespace

std::uint32_t RamShapeField::depth(std::uint32_t value)
{
    return checked(value, kDepth);
}

std::uint32_t RamShapeField::width(std::uint32_t value)
{
    return checked(value, kWidth);
}

} // namespace ZoziriEditor
