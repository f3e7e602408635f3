// The editor's part of zoziri-host: the entry points the program finds once it has loaded it.

#include "EditCommand.h"
#include "EditorPart.h"

#include "OstinRelease.h"

#include <ostream>

namespace ZoziriHost {

namespace {

int printVersion(std::ostream& out, std::ostream& err)
{
    const OstinReleaseInfo& release = OstinGetReleaseInfo();
    if (release.buildProgram.empty()) {
        err << "zoziri-host: the module registered no release information\n";
        return 1;
    }
    out << "zoziri-host with " << release.buildProgram << ' ' << release.externalReleaseNameAndNumber << " (release "
        << release.majorNumber << '.' << release.minorNumber << '.' << release.patchNumber << ", capture "
        << release.captureNumber << ", build " << release.buildNumber << "; built from " << release.buildView << ", "
        << release.buildYear << ")\n";
    return 0;
}

constexpr EditorEntryPoints kEntryPoints{runEditCommand, printVersion};

} // namespace

} // namespace ZoziriHost

extern "C" __attribute__((visibility("default"))) const ZoziriHost::EditorEntryPoints* zoziriHostEditorEntryPoints()
{
    return &ZoziriHost::kEntryPoints;
}
