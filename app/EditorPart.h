#pragma once
// The editor's part of zoziri-host: a library of its own, loaded as a design tool loads the
// module, only by the commands that need the module (edit, and --version, which tells the
// release the module registers). The batch commands run without the window system's
// libraries, so that a script's conversion starts as fast as a small program.

#include "HostOptions.h"

#include <iosfwd>

namespace ZoziriHost {

struct EditorEntryPoints {
    // The editor command; see runEditCommand.
    int (*edit)(const HostOptions& options, int argc, char** argv);
    // The release the module registered when it was loaded: 0, or 1 told on err.
    int (*printVersion)(std::ostream& out, std::ostream& err);
};

// The part's one exported function, found by this name.
inline constexpr const char* kEditorEntryName = "zoziriHostEditorEntryPoints";
using EditorEntry = const EditorEntryPoints*();

// Loads the part from the libraries' private folder, found from the program's own place. Null,
// with the loader's reason told on err, when it cannot be loaded.
const EditorEntryPoints* loadEditorPart(std::ostream& err);

} // namespace ZoziriHost
