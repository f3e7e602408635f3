#include "CascadeWarningText.h"

#include <algorithm>

namespace ZoziriEditor {

namespace {

constexpr char kProductRuleText[] = "( Write Depth * Write Width )\nMUST EQUAL\n( Read Depth * Read Width )";
constexpr char kMultipleRuleText[] = "One width must be a multiple of the other";
constexpr char kRuleJoint[] = "\nAND\n";

} // namespace

std::string CascadeWarningText::of(const std::optional<UserLayerConfig>& values)
{
    if (!values || std::min(values->writeWidth, values->readWidth) == 0)
        return std::string(kProductRuleText) + kRuleJoint + kMultipleRuleText;
    std::string text;
    if (values->writeWidth * values->writeDepth != values->readWidth * values->readDepth)
        text = kProductRuleText;
    const std::uint32_t larger = std::max(values->writeWidth, values->readWidth);
    const std::uint32_t smaller = std::min(values->writeWidth, values->readWidth);
    if (larger % smaller != 0) {
        if (!text.empty())
            text += kRuleJoint;
        text += kMultipleRuleText;
    }
    return text;
}

} // namespace ZoziriEditor
