#pragma once
// Readable gtest output for words: width and hexadecimal digits instead of object bytes.

#include "OrvaneUtils.h"

#include <ostream>
#include <string>

namespace OrvaneUtils {

inline void PrintTo(const UnlimitedVoid& word, std::ostream* os)
{
    std::string text;
    uvoidToNumString(word, NumGeneral::HEXADECIMAL, text);
    *os << word.getWidth() << "'h" << text << (word.hasBitsAbove(word.getWidth()) ? " (+bits above)" : "");
}

} // namespace OrvaneUtils
