#include "ExportFileListing.h"

#include "SysPaths.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ZoziriEditor {

namespace {

constexpr std::size_t kPreviewChars = 55;
constexpr char kPreviewCut[] = "...";
constexpr char kPreviewThrough[] = "\r\nthrough\r\n";
constexpr std::size_t kListedNames = 5;
constexpr char kListingMore[] = "\n...";

// The end of a long name tells the files apart; its start is the prefix they share.
std::string previewName(const std::string& name)
{
    if (name.size() <= kPreviewChars)
        return name;
    return kPreviewCut + name.substr(name.size() - kPreviewChars);
}

} // namespace

bool isFilePrefixUsable(const std::string& prefix)
{
    // A separator would reach out of the folder, and the file system ends a name at a NUL.
    const char refused[] = {SysGetDirChar(), '\0'};
    return !prefix.empty() && prefix != "." && prefix != ".." &&
           prefix.find_first_of(std::string_view(refused, sizeof refused)) == std::string::npos;
}

std::string outputFilesPreview(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    if (names.size() == 1)
        return previewName(names.front());
    return previewName(names.front()) + kPreviewThrough + previewName(names.back());
}

std::string fileListing(const std::vector<std::string>& names)
{
    std::string listing;
    for (std::size_t i = 0; i < std::min(names.size(), kListedNames); ++i)
        listing += "\n" + names[i];
    if (names.size() > kListedNames)
        listing += kListingMore;
    return listing;
}

ExistingOutputFiles findExistingOutputFiles(const std::vector<std::string>& names)
{
    ExistingOutputFiles existing;
    for (const std::string& name : names) {
        SysStatRecord record;
        if (SysPathStat(name.c_str(), &record) == SysSTAT_NOT_FOUND)
            continue;
        if (record.attributes & SysATTR_DIRECTORY)
            existing.directories.push_back(name);
        else
            existing.files.push_back(name);
    }
    return existing;
}

} // namespace ZoziriEditor
