#pragma once
// The editor's part of zoziri-host: a library of its own, loaded as a design tool loads the
// module, only by the commands that need the module (edit, and --version, which tells the
// release the module registers). The batch commands run without the window system's
// libraries, so that a script's conversion starts as fast as a small program.
// The program carries its own C++ runtime (a batch command then loads the C library alone);
// the part uses the shared one, with the window system. So only C types cross between them,
// and no exception: each side's streams, allocations and exceptions stay its own.

#include <iosfwd>

namespace ZoziriHost {

struct EditorEntryPoints {
    // The editor command on the program's arguments, which the program has checked; see
    // runEditCommand. Its failures are told on standard error.
    int (*edit)(int argc, char** argv);
    // The release the module registered when it was loaded, as --version prints it; null when
    // it registered none.
    const char* (*versionText)();
};

// The part's one exported function, found by this name.
inline constexpr const char* kEditorEntryName = "zoziriHostEditorEntryPoints";
using EditorEntry = const EditorEntryPoints*();

// Loads the part from the libraries' private folder, found from the program's own place. Null,
// with the loader's reason told on err, when it cannot be loaded.
const EditorEntryPoints* loadEditorPart(std::ostream& err);

} // namespace ZoziriHost
