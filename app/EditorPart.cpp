#include "EditorPart.h"

#include "TerminalText.h"

#include <dlfcn.h>

#include <ostream>

namespace ZoziriHost {

namespace {

// Found through the program's run path, as a library is: the same name in the build tree and
// installed.
constexpr const char* kEditorLibrary = "zoziri-host-editor.so";

} // namespace

const EditorEntryPoints* loadEditorPart(std::ostream& err)
{
    // The part stays loaded to the end: the module's detach steps run at exit, as they always did.
    void* library = ::dlopen(kEditorLibrary, RTLD_NOW | RTLD_LOCAL);
    auto* entry = library ? reinterpret_cast<EditorEntry*>(::dlsym(library, kEditorEntryName)) : nullptr;
    if (!entry) {
        err << "zoziri-host: the editor cannot be loaded: " << terminalText(::dlerror()) << '\n';
        return nullptr;
    }
    return entry();
}

} // namespace ZoziriHost
