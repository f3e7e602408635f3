#pragma once

#include "MdbMessages.h"

namespace hostbase {

// Puts the arguments into format: each "%s" or "%d" takes the next argument, "%%" is one
// "%". Arguments are inserted as values and never read as a format. A placeholder without
// an argument, and any other "%", stays as written.
std::string formatMessageText(const char* format, const std::vector<MdbArgument>& arguments);

} // namespace hostbase
