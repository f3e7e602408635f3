#pragma once
// Resources by module handle, and look-ups along the current module state's chain: the
// application's own resources first, then each extension library in chain order.

#include "Resources.h"

#include <optional>
#include <string>

namespace mfc {

// The handle of the module (program or shared library) that holds address: its load
// address. Null when address lies in no loaded module.
HINSTANCE moduleHandleOf(const void* address);
// The path of the file of the module that holds address; empty when it lies in none.
std::string moduleFileOf(const void* address);

// The set is kept by reference to its parts: they must outlive the registration.
void registerResources(HINSTANCE module, const ResourceSet& resources);
void unregisterResources(HINSTANCE module);

// Registers the program's own resources and makes the module the current state's instance
// and resource handle, so its resources come first in every look-up.
void registerApplication(HINSTANCE module, const ResourceSet& resources);

const DialogTemplate* findDialogTemplate(int id);
std::optional<std::string> loadString(int id);
const MenuTemplate* findMenu(int id);
const IconResource* findIcon(int id);

} // namespace mfc
