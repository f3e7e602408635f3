#pragma once
// What the word inspector shows of one word, whatever its width: all of its hexadecimal
// digits, its unsigned decimal value and its signed (two's complement) decimal value.

#include "OrvaneUtils.h"

#include <string>

namespace ZoziriEditor {

class WordInspectorText {
public:
    static std::string hexadecimal(const OrvaneUtils::UnlimitedVoid& word);
    static std::string unsignedDecimal(const OrvaneUtils::UnlimitedVoid& word);
    static std::string signedDecimal(const OrvaneUtils::UnlimitedVoid& word);
};

} // namespace ZoziriEditor
