#pragma once
// Text from outside the program (file names above all) made safe to print on a terminal.

#include <string>
#include <string_view>

namespace ZoziriHost {

// text with its control characters and the bytes that are no UTF-8 escaped, so that a name
// cannot move the cursor, recolour or retitle the terminal: "\n", "\t", "\x1b", "\xff".
std::string terminalText(std::string_view text);

} // namespace ZoziriHost
