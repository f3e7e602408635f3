#include "ZoziriMessages.h"

#include "ZoziriModule.h"

#include "MdbMessages.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <variant>

namespace {

constexpr const char kModuleKey[] = "zoziri";
constexpr int kCodeBase = 0x05140000;

enum class Arg { Text, Integer };

struct ClassPair {
    int first;
    int second;
};
constexpr ClassPair kError{1, 203};
constexpr ClassPair kQuestion{2, 205};

struct CatalogueEntry {
    int number;  // the code is kCodeBase + number
    const char* identifier;
    const char* defaultText;
    std::size_t argumentCount;
    std::array<Arg, 4> arguments;
    ClassPair classPair;
};

using enum Arg;

constexpr CatalogueEntry kCatalogue[] = {
    {0, "BAD_NUMBER_STRING", "Given %s is not a valid %s number.\n", 2, {Text, Text}, kError},
    {1, "TOO_LARGE", "Given %s is too large.\n", 1, {Text}, kError},
    {2, "TOO_LARGE_FOR_DEC", "Given %s is too large to be a decimal number.\n", 1, {Text}, kError},
    {3, "CANT_DISPLAY_AS_DEC", "%s is too wide to be displayed as decimal.\n", 1, {Text}, kError},
    {4, "BAD_RANGE", "%s \"%s\" is not between %d and %d.\n", 4, {Text, Text, Integer, Integer}, kError},
    {5, "BAD_RANGE", "%s \"%s\" is not between %s and %s.\n", 4, {Text, Text, Text, Text}, kError},
    {6, "INVALID_PARAMETER", "Given %s is invalid.\n", 1, {Text}, kError},
    {8, "COULD_NOT_CASCADE", "Could not find a cascading scheme matching requested cascade configuration.\n", 0, {},
     kError},
    {9, "UNABLE_TO_FIND", "Unable to find %s.\n", 1, {Text}, kError},
    {10, "UNABLE_TO_OPEN", "Unable to open %s.\n", 1, {Text}, kError},
    {11, "UNKNOWN_FORMAT", "The %s has an unknown format.\n", 1, {Text}, kError},
    {12, "FILES_ARE_DIRS",
     "The following %d files cannot be written since directories of the same name already exist:\n%s\n", 2,
     {Integer, Text}, kError},
    {13, "WDXWW_MUST_EQUAL_RDXRW",
     "Please enter a cascade configuration such that Write Depth * Write Width must equal Read Depth * Read "
     "Width.\n",
     0, {}, kError},
    {14, "WW_AND_RW_NOT_MULTIPLES", "Please enter data widths such that one is a multiple of the other.\n", 0, {},
     kError},
    {15, "CONFIRM_OVERWRITE", "The following %d files already exist. Would you like to overwrite them?\n%s.\n", 2,
     {Integer, Text}, kQuestion},
    {16, "BAD_FILE_PREFIX",
     "The file prefix \"%s\" cannot name a file: it must not be empty, \".\" or \"..\", nor hold a \"/\".\n", 1,
     {Text}, kError},
    {17, "IMPORT_FROM_BASE", "The file's data start at %s. Import it with %s as the RAM's first byte?\n", 2,
     {Text, Text}, kQuestion},
    {18, "IMPORT_AS_FORMAT", "The file may be a %s file. Import it as one?\n", 1, {Text}, kQuestion},
    {19, "DISCARD_CHANGES", "Discard the changes to the RAM content?\n", 0, {}, kQuestion},
    // One file or directory is told in the singular.
    {20, "FILES_ARE_DIRS",
     "The following %d file cannot be written since a directory of the same name already exists:\n%s\n", 2,
     {Integer, Text}, kError},
    {21, "CONFIRM_OVERWRITE", "The following %d file already exists. Would you like to overwrite it?\n%s.\n", 2,
     {Integer, Text}, kQuestion},
};

consteval const CatalogueEntry& entryOf(int number)
{
    for (const CatalogueEntry& entry : kCatalogue) {
        if (entry.number == number)
            return entry;
    }
    throw "no catalogue entry of that number";
}

using Argument = std::variant<const char*, int>;

template <typename T>
constexpr Arg kindOf()
{
    return std::is_same_v<T, int> ? Integer : Text;
}

// The raiser's parameters must be the entry's arguments, in kind and number.
template <typename... Args>
consteval bool matches(const CatalogueEntry& entry)
{
    std::size_t i = 0;
    return sizeof...(Args) == entry.argumentCount && ((entry.arguments[i++] == kindOf<Args>()) && ...);
}

struct SlotFiller {
    int set;
    int index;
    void operator()(const char* text) const { MdbArgSetString(set, index, text); }
    void operator()(int value) const { MdbArgSetInteger(set, index, value); }
};

int query(const CatalogueEntry& entry, HWND owner, int defaultAnswer, const char* details,
          std::initializer_list<Argument> arguments)
{
    const int set = MdbArgSetInit(static_cast<int>(arguments.size()));
    int index = 0;
    for (const Argument& argument : arguments)
        std::visit(SlotFiller{set, index++}, argument);
    return MdbQuery(owner, set, ZoziriGetModuleHandle(), kModuleKey, entry.identifier, entry.classPair.first,
                    entry.classPair.second, entry.defaultText, kCodeBase + entry.number, defaultAnswer, 0, 0, 0, details ? details : "");
}

template <int Number, typename... Args>
int raiseWithDetails(HWND owner, int defaultAnswer, const char* details, Args... arguments)
{
    static_assert(matches<Args...>(entryOf(Number)), "the raiser's parameters differ from its catalogue entry");
    return query(entryOf(Number), owner, defaultAnswer, details, {Argument(arguments)...});
}

template <int Number, typename... Args>
int raise(HWND owner, int defaultAnswer, Args... arguments)
{
    return raiseWithDetails<Number>(owner, defaultAnswer, nullptr, arguments...);
}

} // namespace

extern "C" {

int ZoziriMsgBadNumberString(HWND owner, int defaultAnswer, const char* given, const char* radixName,
                             const char* details)
{
    return raiseWithDetails<0>(owner, defaultAnswer, details, given, radixName);
}

int ZoziriMsgTooLarge(HWND owner, int defaultAnswer, const char* given, const char* details)
{
    return raiseWithDetails<1>(owner, defaultAnswer, details, given);
}

int ZoziriMsgTooLargeForDec(HWND owner, int defaultAnswer, const char* given, const char* details)
{
    return raiseWithDetails<2>(owner, defaultAnswer, details, given);
}

int ZoziriMsgCantDisplayAsDec(HWND owner, int defaultAnswer, const char* subject, const char* details)
{
    return raiseWithDetails<3>(owner, defaultAnswer, details, subject);
}

int ZoziriMsgBadRangeNumbers(HWND owner, int defaultAnswer, const char* label, const char* value, int lower, int upper)
{
    return raise<4>(owner, defaultAnswer, label, value, lower, upper);
}

int ZoziriMsgBadRangeTexts(HWND owner, int defaultAnswer, const char* label, const char* value, const char* lower,
                           const char* upper, const char* details)
{
    return raiseWithDetails<5>(owner, defaultAnswer, details, label, value, lower, upper);
}

int ZoziriMsgInvalidParameter(HWND owner, int defaultAnswer, const char* given, const char* details)
{
    return raiseWithDetails<6>(owner, defaultAnswer, details, given);
}

int ZoziriMsgCouldNotCascade(HWND owner, int defaultAnswer)
{
    return raise<8>(owner, defaultAnswer);
}

int ZoziriMsgUnableToFind(HWND owner, int defaultAnswer, const char* what)
{
    return raise<9>(owner, defaultAnswer, what);
}

int ZoziriMsgUnableToOpen(HWND owner, int defaultAnswer, const char* what, const char* details)
{
    return raiseWithDetails<10>(owner, defaultAnswer, details, what);
}

int ZoziriMsgUnknownFormat(HWND owner, int defaultAnswer, const char* what, const char* details)
{
    return raiseWithDetails<11>(owner, defaultAnswer, details, what);
}

int ZoziriMsgFilesAreDirs(HWND owner, int defaultAnswer, int count, const char* list)
{
    return count == 1 ? raise<20>(owner, defaultAnswer, count, list) : raise<12>(owner, defaultAnswer, count, list);
}

int ZoziriMsgWdxwwMustEqualRdxrw(HWND owner, int defaultAnswer)
{
    return raise<13>(owner, defaultAnswer);
}

int ZoziriMsgWwAndRwNotMultiples(HWND owner, int defaultAnswer)
{
    return raise<14>(owner, defaultAnswer);
}

int ZoziriMsgConfirmOverwrite(HWND owner, int defaultAnswer, int count, const char* list)
{
    return count == 1 ? raise<21>(owner, defaultAnswer, count, list) : raise<15>(owner, defaultAnswer, count, list);
}

int ZoziriMsgBadFilePrefix(HWND owner, int defaultAnswer, const char* prefix)
{
    return raise<16>(owner, defaultAnswer, prefix);
}

int ZoziriMsgImportFromBase(HWND owner, int defaultAnswer, const char* start, const char* base, const char* details)
{
    return raiseWithDetails<17>(owner, defaultAnswer, details, start, base);
}

int ZoziriMsgImportAsFormat(HWND owner, int defaultAnswer, const char* format, const char* details)
{
    return raiseWithDetails<18>(owner, defaultAnswer, details, format);
}

int ZoziriMsgDiscardChanges(HWND owner, int defaultAnswer)
{
    return raise<19>(owner, defaultAnswer);
}

} // extern "C"
