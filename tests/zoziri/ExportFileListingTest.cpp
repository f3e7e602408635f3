// The export dialog's preview and listing texts, and the sorting of predicted names into those
// that exist as directories and those that exist as files. Qt-free: this test links no Qt.

#include "ExportFileListing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ZoziriEditor::fileListing;
using ZoziriEditor::findExistingOutputFiles;
using ZoziriEditor::isFilePrefixUsable;
using ZoziriEditor::outputFilesPreview;
using Names = std::vector<std::string>;

// A name of length characters whose end shows where a cut falls.
std::string nameOfLength(std::size_t length, char first = 'a')
{
    std::string name(length, 'x');
    name.front() = first;
    name.replace(length - 4, 4, ".hex");
    return name;
}

TEST(ExportFileListing, PreviewShowsFirstThroughLastAndCutsNamesAbove55Characters)
{
    const std::string n54 = nameOfLength(54);
    const std::string n55 = nameOfLength(55);
    const std::string n56 = nameOfLength(56);
    struct Case {
        const char* what;
        Names names;
        std::string preview;
    };
    const Case cases[] = {
        {"no name", {}, ""},
        {"one name alone, without through", {"chip.hex"}, "chip.hex"},
        {"54 characters whole", {n54}, n54},
        {"55 characters whole", {n55}, n55},
        {"56 characters cut to the last 55", {n56}, "..." + n56.substr(1)},
        {"two names on three lines", {"a_0.hex", "a_1.hex"}, "a_0.hex\r\nthrough\r\na_1.hex"},
        {"the middle names left out", {"a_0.hex", "a_1.hex", "a_2.hex"}, "a_0.hex\r\nthrough\r\na_2.hex"},
        {"first and last cut apart", {n56, n55, nameOfLength(60, 'z')},
         "..." + n56.substr(1) + "\r\nthrough\r\n..." + nameOfLength(60, 'z').substr(5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outputFilesPreview(c.names), c.preview) << c.what;
    EXPECT_EQ(outputFilesPreview({n56}).size(), 58u);
}

TEST(ExportFileListing, ListingNamesAtMostFiveThenDots)
{
    struct Case {
        std::size_t count;
        std::string listing;
    };
    const Case cases[] = {
        {0, ""},
        {1, "\nf0"},
        {5, "\nf0\nf1\nf2\nf3\nf4"},
        {6, "\nf0\nf1\nf2\nf3\nf4\n..."},
        {7, "\nf0\nf1\nf2\nf3\nf4\n..."},
    };
    for (const Case& c : cases) {
        Names names;
        for (std::size_t i = 0; i < c.count; ++i)
            names.push_back("f" + std::to_string(i));
        EXPECT_EQ(fileListing(names), c.listing) << c.count << " names";
    }
}

TEST(ExportFileListing, APrefixNamesAFileInTheFolderOrNothing)
{
    struct Case {
        std::string prefix;
        bool usable;
    };
    const Case cases[] = {
        {"chip", true},          {".chip", true},       {"chip..v2", true}, {"a b\\c:*?", true}, {"...", true},
        {"", false},             {".", false},          {"..", false},      {"../escaped", false},
        {"nosuch/x", false},     {"/abs", false},       {"dir/", false},    {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFilePrefixUsable(c.prefix), c.usable) << '"' << c.prefix << '"';
}

TEST(ExportFileListing, ExistingNamesAreSortedIntoDirectoriesAndFilesInOrder)
{
    // A folder of its own: several test runs may share the temporary folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "zoziri-listing-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    std::filesystem::create_directories(folder / "d1.hex");
    std::filesystem::create_directories(folder / "d2.hex");
    for (const char* file : {"f1.hex", "f2.hex"})
        std::ofstream(folder / file) << "x";
    const auto at = [&](const char* name) { return (folder / name).string(); };

    const auto existing =
        findExistingOutputFiles({at("f2.hex"), at("missing.hex"), at("d2.hex"), at("f1.hex"), at("d1.hex")});
    EXPECT_EQ(existing.directories, (Names{at("d2.hex"), at("d1.hex")}));
    EXPECT_EQ(existing.files, (Names{at("f2.hex"), at("f1.hex")}));
    EXPECT_TRUE(findExistingOutputFiles({at("missing.hex"), at("other/missing.hex")}).files.empty());
    std::filesystem::remove_all(folder);
}

} // namespace
