// Every catalogue entry, raised through its raiser, reaches the host's message service with
// the fourteen values of its entry.

#include "ZoziriMessages.h"
#include "ZoziriModule.h"

#include "MdbMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Raise = std::function<int(HWND, int)>;
using Args = std::vector<MdbArgument>;
using std::string;

struct Expected {
    const char* name;
    Raise raise;
    const char* identifier;
    int code;
    const char* defaultText;
    Args arguments;
    const char* text;  // what the service makes of it
    int class1;
    int class2;
    int defaultAnswer;
};

const std::vector<Expected> kCatalogue = {
    {"BadNumberString", [](HWND o, int a) { return ZoziriMsgBadNumberString(o, a, "data value", "hexadecimal"); },
     "BAD_NUMBER_STRING", 0x05140000, "Given %s is not a valid %s number.\n",
     Args{string("data value"), string("hexadecimal")}, "Given data value is not a valid hexadecimal number.\n", 1,
     203, MdbOK},
    {"TooLarge", [](HWND o, int a) { return ZoziriMsgTooLarge(o, a, "address"); }, "TOO_LARGE", 0x05140001,
     "Given %s is too large.\n", Args{string("address")}, "Given address is too large.\n", 1, 203, MdbOK},
    {"TooLargeForDec", [](HWND o, int a) { return ZoziriMsgTooLargeForDec(o, a, "data value"); },
     "TOO_LARGE_FOR_DEC", 0x05140002, "Given %s is too large to be a decimal number.\n", Args{string("data value")},
     "Given data value is too large to be a decimal number.\n", 1, 203, MdbOK},
    {"CantDisplayAsDec", [](HWND o, int a) { return ZoziriMsgCantDisplayAsDec(o, a, "The data"); },
     "CANT_DISPLAY_AS_DEC", 0x05140003, "%s is too wide to be displayed as decimal.\n", Args{string("The data")},
     "The data is too wide to be displayed as decimal.\n", 1, 203, MdbOK},
    {"BadRangeNumbers",
     [](HWND o, int a) { return ZoziriMsgBadRangeNumbers(o, a, "Data write depth", "2000000", 1, 1048575); },
     "BAD_RANGE", 0x05140004, "%s \"%s\" is not between %d and %d.\n",
     Args{string("Data write depth"), string("2000000"), 1, 1048575},
     "Data write depth \"2000000\" is not between 1 and 1048575.\n", 1, 203, MdbOK},
    {"BadRangeTexts",
     [](HWND o, int a) { return ZoziriMsgBadRangeTexts(o, a, "The specified address", "4%d00", "0", "3FF"); },
     "BAD_RANGE", 0x05140005, "%s \"%s\" is not between %s and %s.\n",
     Args{string("The specified address"), string("4%d00"), string("0"), string("3FF")},
     "The specified address \"4%d00\" is not between 0 and 3FF.\n", 1, 203, MdbOK},
    {"InvalidParameter", [](HWND o, int a) { return ZoziriMsgInvalidParameter(o, a, "cascade configuration"); },
     "INVALID_PARAMETER", 0x05140006, "Given %s is invalid.\n", Args{string("cascade configuration")},
     "Given cascade configuration is invalid.\n", 1, 203, MdbOK},
    {"CouldNotCascade", [](HWND o, int a) { return ZoziriMsgCouldNotCascade(o, a); }, "COULD_NOT_CASCADE",
     0x05140008, "Could not find a cascading scheme matching requested cascade configuration.\n", Args{},
     "Could not find a cascading scheme matching requested cascade configuration.\n", 1, 203, MdbOK},
    {"UnableToFind", [](HWND o, int a) { return ZoziriMsgUnableToFind(o, a, "specified directory"); },
     "UNABLE_TO_FIND", 0x05140009, "Unable to find %s.\n", Args{string("specified directory")},
     "Unable to find specified directory.\n", 1, 203, MdbOK},
    {"UnableToOpen", [](HWND o, int a) { return ZoziriMsgUnableToOpen(o, a, "selected file"); }, "UNABLE_TO_OPEN",
     0x0514000A, "Unable to open %s.\n", Args{string("selected file")}, "Unable to open selected file.\n", 1, 203,
     MdbOK},
    {"UnknownFormat", [](HWND o, int a) { return ZoziriMsgUnknownFormat(o, a, "selected file"); },
     "UNKNOWN_FORMAT", 0x0514000B, "The %s has an unknown format.\n", Args{string("selected file")},
     "The selected file has an unknown format.\n", 1, 203, MdbOK},
    {"FilesAreDirs", [](HWND o, int a) { return ZoziriMsgFilesAreDirs(o, a, 2, "\n/out/a.hex\n/out/b.hex"); },
     "FILES_ARE_DIRS", 0x0514000C,
     "The following %d files cannot be written since directories of the same name already exist:\n%s\n",
     Args{2, string("\n/out/a.hex\n/out/b.hex")},
     "The following 2 files cannot be written since directories of the same name already exist:\n\n/out/a.hex\n"
     "/out/b.hex\n",
     1, 203, MdbOK},
    {"WdxwwMustEqualRdxrw", [](HWND o, int a) { return ZoziriMsgWdxwwMustEqualRdxrw(o, a); },
     "WDXWW_MUST_EQUAL_RDXRW", 0x0514000D,
     "Please enter a cascade configuration such that Write Depth * Write Width must equal Read Depth * Read "
     "Width.\n",
     Args{},
     "Please enter a cascade configuration such that Write Depth * Write Width must equal Read Depth * Read "
     "Width.\n",
     1, 203, MdbOK},
    {"WwAndRwNotMultiples", [](HWND o, int a) { return ZoziriMsgWwAndRwNotMultiples(o, a); },
     "WW_AND_RW_NOT_MULTIPLES", 0x0514000E, "Please enter data widths such that one is a multiple of the other.\n",
     Args{}, "Please enter data widths such that one is a multiple of the other.\n", 1, 203, MdbOK},
    {"ConfirmOverwrite",
     [](HWND o, int a) { return ZoziriMsgConfirmOverwrite(o, a, 7, "\n/out/100%.hex\n..."); },
     "CONFIRM_OVERWRITE", 0x0514000F,
     "The following %d files already exist. Would you like to overwrite them?\n%s.\n",
     Args{7, string("\n/out/100%.hex\n...")},
     "The following 7 files already exist. Would you like to overwrite them?\n\n/out/100%.hex\n....\n", 2, 205,
     MdbNO},
    {"FileIsDir", [](HWND o, int a) { return ZoziriMsgFilesAreDirs(o, a, 1, "\n/out/a.hex"); }, "FILES_ARE_DIRS",
     0x05140014, "The following %d file cannot be written since a directory of the same name already exists:\n%s\n",
     Args{1, string("\n/out/a.hex")},
     "The following 1 file cannot be written since a directory of the same name already exists:\n\n/out/a.hex\n", 1,
     203, MdbOK},
    {"ConfirmOverwriteOne", [](HWND o, int a) { return ZoziriMsgConfirmOverwrite(o, a, 1, "\n/out/a.hex"); },
     "CONFIRM_OVERWRITE", 0x05140015,
     "The following %d file already exists. Would you like to overwrite it?\n%s.\n", Args{1, string("\n/out/a.hex")},
     "The following 1 file already exists. Would you like to overwrite it?\n\n/out/a.hex.\n", 2, 205, MdbNO},
    {"ImportFromBase",
     [](HWND o, int a) { return ZoziriMsgImportFromBase(o, a, "0x80000100", "0x80000000"); }, "IMPORT_FROM_BASE",
     0x05140011, "The file's data start at %s. Import it with %s as the RAM's first byte?\n",
     Args{string("0x80000100"), string("0x80000000")},
     "The file's data start at 0x80000100. Import it with 0x80000000 as the RAM's first byte?\n", 2, 205, MdbNO},
    {"BadFilePrefix", [](HWND o, int a) { return ZoziriMsgBadFilePrefix(o, a, "../%s"); }, "BAD_FILE_PREFIX",
     0x05140010,
     "The file prefix \"%s\" cannot name a file: it must not be empty, \".\" or \"..\", nor hold a \"/\".\n",
     Args{string("../%s")},
     "The file prefix \"../%s\" cannot name a file: it must not be empty, \".\" or \"..\", nor hold a \"/\".\n", 1,
     203, MdbOK},
    {"DiscardChanges", [](HWND o, int a) { return ZoziriMsgDiscardChanges(o, a); }, "DISCARD_CHANGES", 0x05140013,
     "Discard the changes to the RAM content?\n", Args{}, "Discard the changes to the RAM content?\n", 2, 205, MdbNO},
};

// What one query brought to the service, copied while the pointers were valid.
struct Received {
    HWND owner;
    int argSet;
    HINSTANCE module;
    string moduleKey;
    string identifier;
    int class1;
    int class2;
    string defaultText;
    int code;
    int defaultAnswer;
    int reserved1;
    int reserved2;
    int reserved3;
    std::optional<string> reservedText;
    Args arguments;
    string text;
};

class ZoziriMessagesTest : public testing::Test {
protected:
    static constexpr int kAnswer = MdbRETRY;  // no raiser may alter the service's answer

    void SetUp() override
    {
        MdbSetQueryHandler([this](const MdbQueryCall& call) {
            m_received.push_back({call.owner, call.argSet, call.module, call.moduleKey, call.identifier, call.class1,
                                  call.class2, call.defaultText, call.code, call.defaultAnswer, call.reserved1,
                                  call.reserved2, call.reserved3,
                                  call.reservedText ? std::optional<string>(call.reservedText) : std::nullopt,
                                  call.arguments, call.text});
            return kAnswer;
        });
    }

    void TearDown() override { MdbSetQueryHandler({}); }

    std::vector<Received> m_received;
};

TEST_F(ZoziriMessagesTest, EveryEntryReachesTheServiceWithItsFourteenValues)
{
    int ownerObject = 0;
    const HWND someOwner = reinterpret_cast<HWND>(&ownerObject);  // passed on, never used as a widget
    std::set<int> argSets;
    for (const HWND owner : {someOwner, HWND(nullptr)}) {
        for (const Expected& entry : kCatalogue) {
            SCOPED_TRACE(entry.name);
            m_received.clear();
            EXPECT_EQ(entry.raise(owner, entry.defaultAnswer), kAnswer);
            ASSERT_EQ(m_received.size(), 1u);
            const Received& got = m_received.front();
            EXPECT_EQ(got.owner, owner);
            EXPECT_TRUE(argSets.insert(got.argSet).second) << "an argument set was used twice";
            EXPECT_EQ(got.module, ZoziriGetModuleHandle());
            EXPECT_EQ(got.moduleKey, "zoziri");
            EXPECT_EQ(got.identifier, entry.identifier);
            EXPECT_EQ(got.class1, entry.class1);
            EXPECT_EQ(got.class2, entry.class2);
            EXPECT_EQ(got.defaultText, entry.defaultText);
            EXPECT_EQ(got.code, entry.code);
            EXPECT_EQ(got.defaultAnswer, entry.defaultAnswer);
            EXPECT_EQ(got.reserved1, 0);
            EXPECT_EQ(got.reserved2, 0);
            EXPECT_EQ(got.reserved3, 0);
            EXPECT_EQ(got.reservedText, std::optional<string>(""));
            EXPECT_EQ(got.arguments, entry.arguments);
            EXPECT_EQ(got.text, entry.text);
        }
    }
}

TEST_F(ZoziriMessagesTest, ModuleHandleIsFetchedForEachMessage)
{
    const HINSTANCE loaded = ZoziriGetModuleHandle();
    ASSERT_NE(loaded, nullptr);
    const char otherHandle = 0;
    ZoziriInit(&otherHandle);
    ZoziriMsgTooLarge(nullptr, MdbOK, "address");
    ZoziriInit(loaded);
    ZoziriMsgTooLarge(nullptr, MdbOK, "address");
    ZoziriExit();
    ZoziriExit();

    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0].module, &otherHandle);
    EXPECT_EQ(m_received[1].module, loaded);
}

} // namespace
