#pragma once

#include "MdbMessages.h"

namespace hostbase {

// Asks the user in a message box owned by the call's owner and returns the answer. Without
// a widget application there is nobody to ask: the message goes to standard error and the
// default answer is returned.
int showQueryBox(const MdbQueryCall& call);

} // namespace hostbase
