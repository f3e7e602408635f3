#pragma once
// The warning the editor shows under the RAM configuration while the four values typed break
// a rule of the two-port memory: the products of depth and width must be equal, and one width
// must be a multiple of the other.

#include "OrvaneCascade.h"

#include <optional>
#include <string>

namespace ZoziriEditor {

class CascadeWarningText {
public:
    using UserLayerConfig = OrvaneCascade::CascadeCalculator::UserLayerConfig;

    // The rules the values break, joined; both rules when there are no valid values (nullopt,
    // or a width of 0);
    // empty when none is broken, and the warning hides.
    static std::string of(const std::optional<UserLayerConfig>& values);
};

} // namespace ZoziriEditor
