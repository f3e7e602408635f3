// The editor's part of zoziri-host: the entry points the program finds once it has loaded it.

#include "EditCommand.h"
#include "EditorPart.h"
#include "StandardStreams.h"

#include "OstinRelease.h"

#include <iostream>
#include <sstream>
#include <string>

namespace ZoziriHost {

namespace {

int edit(int argc, char** argv)
{
    return runReportingFailures(
        [argc, argv](int&) { return runEditCommand(HostOptions::parse(argc, argv), argc, argv); }, std::cerr);
}

const char* versionText()
{
    const OstinReleaseInfo& release = OstinGetReleaseInfo();
    if (release.buildProgram.empty())
        return nullptr;
    std::ostringstream out;
    out << "zoziri-host with " << release.buildProgram << ' ' << release.externalReleaseNameAndNumber << " (release "
        << release.majorNumber << '.' << release.minorNumber << '.' << release.patchNumber << ", capture "
        << release.captureNumber << ", build " << release.buildNumber << "; built from " << release.buildView << ", "
        << release.buildYear << ")\n";
    // Kept for the program to read: the part stays loaded to the end.
    static const std::string text = out.str();
    return text.c_str();
}

constexpr EditorEntryPoints kEntryPoints{edit, versionText};

} // namespace

} // namespace ZoziriHost

extern "C" __attribute__((visibility("default"))) const ZoziriHost::EditorEntryPoints* zoziriHostEditorEntryPoints()
{
    return &ZoziriHost::kEntryPoints;
}
