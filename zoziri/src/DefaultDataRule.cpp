#include "DefaultDataRule.h"

namespace ZoziriEditor {

using OrvaneUtils::UnlimitedVoid;

bool DefaultDataRule::offered(const CascadeConverter& converter, MemoryPort port, MemoryPort shown,
                              const WordCodec& codec)
{
    const MemoryPort other = port == CascadeConverter::WRITE_PORT ? CascadeConverter::READ_PORT
                                                                  : CascadeConverter::WRITE_PORT;
    return port == shown && codec.canShow() && codec.width() <= converter.getMemory(other).getDataWidth();
}

std::optional<UnlimitedVoid> DefaultDataRule::typed(const CascadeConverter& converter, MemoryPort port,
                                                    const WordCodec& codec, const std::string& text)
{
    UnlimitedVoid word;
    if (codec.decode(text, word) != WordCodec::WORD_VALID ||
        converter.validateDefaultWord(word, port) != CascadeConverter::DEFAULT_VALID)
        return std::nullopt;
    return word;
}

std::optional<UnlimitedVoid> DefaultDataRule::typedOrZero(const CascadeConverter& converter, MemoryPort port,
                                                          const WordCodec& codec, const std::string& text)
{
    if (text.empty())
        return UnlimitedVoid(0, codec.width());
    return typed(converter, port, codec, text);
}

} // namespace ZoziriEditor
