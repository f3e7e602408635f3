#pragma once
// A port's default-data edit: where it is offered, and which default its text means.

#include "WordCodec.h"

#include "OrvaneCascade.h"
#include "OrvaneUtils.h"

#include <optional>
#include <string>

namespace ZoziriEditor {

class DefaultDataRule {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;

    // Whether port's edit is offered while shown is the port in view: port is shown, codec (the
    // data radix at port's width) can show its words, and port is the narrower one (or as wide),
    // whose word is the default unit.
    static bool offered(const CascadeConverter& converter, MemoryPort port, MemoryPort shown, const WordCodec& codec);
    // The default that text, typed in codec's radix, means for port; nothing unless it is valid.
    static std::optional<OrvaneUtils::UnlimitedVoid> typed(const CascadeConverter& converter, MemoryPort port,
                                                           const WordCodec& codec, const std::string& text);
    // As typed, with an emptied edit meaning zero.
    static std::optional<OrvaneUtils::UnlimitedVoid> typedOrZero(const CascadeConverter& converter, MemoryPort port,
                                                                 const WordCodec& codec, const std::string& text);
};

} // namespace ZoziriEditor
