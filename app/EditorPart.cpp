#include "EditorPart.h"

#include "TerminalText.h"

#include <dlfcn.h>

#include <filesystem>
#include <ostream>
#include <system_error>

namespace ZoziriHost {

namespace {

// The part's path from the program's folder, never from the current one. Not through the run
// path: a loader's wrapper (a sanitizer's) would search its own.
std::filesystem::path editorPartPath(std::error_code& error)
{
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / ZOZIRI_EDITOR_PART;
}

} // namespace

const EditorEntryPoints* loadEditorPart(std::ostream& err)
{
    // The part stays loaded to the end: the module's detach steps run at exit, as they always did.
    std::error_code noPlace;
    const std::filesystem::path path = editorPartPath(noPlace);
    if (noPlace) {
        err << "zoziri-host: the editor cannot be loaded: the program cannot find its own folder: "
            << terminalText(noPlace.message()) << '\n';
        return nullptr;
    }
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* entry = library ? reinterpret_cast<EditorEntry*>(::dlsym(library, kEditorEntryName)) : nullptr;
    if (!entry) {
        err << "zoziri-host: the editor cannot be loaded: " << terminalText(::dlerror()) << '\n';
        return nullptr;
    }
    return entry();
}

} // namespace ZoziriHost
