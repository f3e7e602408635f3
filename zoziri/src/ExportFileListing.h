#pragma once
// The texts of the export dialog that depend on nothing but file names: the preview of the
// names an export will write, the listing that a message shows, which of the names are
// taken already, and which prefixes can name a file at all.

#include <string>
#include <vector>

namespace ZoziriEditor {

// The first name, and for two or more names "through" and the last one on lines of their
// own; a name longer than 55 characters shows as "..." and its last 55. Empty for no name.
std::string outputFilesPreview(const std::vector<std::string>& names);

// Whether the prefix names a file in the export folder: not empty, "." or "..", and without
// a path separator or a character the file system refuses.
bool isFilePrefixUsable(const std::string& prefix);

// "\n" and a name for each of the first five names, then "\n..." when there are more.
std::string fileListing(const std::vector<std::string>& names);

// The names, in order, that exist already, as directories or as anything else.
struct ExistingOutputFiles {
    std::vector<std::string> directories;
    std::vector<std::string> files;
};
ExistingOutputFiles findExistingOutputFiles(const std::vector<std::string>& names);

} // namespace ZoziriEditor
