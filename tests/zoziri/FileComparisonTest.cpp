// The editor's comparison with a file: the file read beside the memory through a port, the
// runs through either port, kept true where the memory changes, and the file's words taken.

#include "FileComparison.h"

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"

#include <gtest/gtest.h>

namespace ZoziriEditor {
namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneCascade::ContentComparison;
using OrvaneUtils::UnlimitedVoid;
using Kind = ContentComparison::Kind;
using Runs = std::vector<ContentComparison::Run>;
constexpr auto W = CascadeConverter::WRITE_PORT;
constexpr auto R = CascadeConverter::READ_PORT;

void set(CascadeConverter& memory, CascadeConverter::MemoryPort port, std::uint32_t address, std::uint32_t value)
{
    memory.getMemory(port)[address] = UnlimitedVoid(value, memory.getMemory(port).getDataWidth());
}

// A RAM written as 16 x 8 and read as 4 x 32. The file holds bytes 2..5 and 12; the memory
// words 0, 2 (the file's value), 3 (another) and 8.
class FileComparisonTest : public testing::Test {
protected:
    void SetUp() override
    {
        set(memory, W, 0, 1), set(memory, W, 2, 0x12), set(memory, W, 3, 0x99), set(memory, W, 8, 5);
        file = dir.write("file.hex", ContentFileTest::ihex(2, 0, {0x12, 0x13, 0x14, 0x15})
                                         + ContentFileTest::ihex(12, 0, {0x77}) + ContentFileTest::ihexEnd());
    }

    CascadeConverter::InputFileDescriptionStruct input() const { return {file, CascadeConverter::UNKNOWN_FORMAT, 0}; }

    ContentFileTest::ScratchDir dir;
    std::string file;
    CascadeConverter memory{OrvaneCascade::CascadeCalculator::UserLayerConfig{4, 32, 16, 8, 0, 0}};
};

TEST_F(FileComparisonTest, RunsThroughEitherPortAndTheFilesWords)
{
    FileComparison comparison(memory);
    ASSERT_EQ(comparison.read(input(), W), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(comparison.comparison().runs(),
              (Runs{{0, 0, Kind::OnlyInA}, {3, 3, Kind::Values}, {4, 5, Kind::OnlyInB},
                                {8, 8, Kind::OnlyInA}, {12, 12, Kind::OnlyInB}}));
    EXPECT_EQ(comparison.statusText(), "6 words differ from the file in 5 runs");
    EXPECT_EQ(comparison.fileWord(3), UnlimitedVoid(0x13, 8));
    EXPECT_EQ(comparison.fileWord(0), std::nullopt);

    comparison.showPort(R);
    EXPECT_EQ(comparison.comparison().runs(),
              (Runs{{0, 0, Kind::Values}, {1, 1, Kind::OnlyInB}, {2, 2, Kind::OnlyInA}, {3, 3, Kind::OnlyInB}}));
    comparison.showPort(W);

    // A change through the other port is compared again where its bits lie.
    memory.getMemory(R)[1] = UnlimitedVoid(0x15141312, 32);
    comparison.memoryChanged(R, 1, 1);
    EXPECT_EQ(comparison.comparison().runs(),
              (Runs{{0, 0, Kind::OnlyInA}, {3, 5, Kind::Values}, {6, 8, Kind::OnlyInA}, {12, 12, Kind::OnlyInB}}));
}

TEST_F(FileComparisonTest, TakingTheFilesWordsStoresWhatItWroteAndClearsWhatItDidNot)
{
    FileComparison comparison(memory);
    ASSERT_EQ(comparison.read(input(), W), CascadeConverter::FILE_SUCCESS);
    CascadeRange range(memory, W);
    comparison.takeWords(range, 0, 9);
    EXPECT_FALSE(range.isWritten(0)) << "a word the file never wrote";
    EXPECT_FALSE(range.isWritten(8));
    EXPECT_TRUE(range.isWritten(2)) << "a word that did not differ stays";
    for (std::uint32_t address = 2; address <= 5; ++address)
        EXPECT_EQ(std::as_const(memory.getMemory(W))[address], UnlimitedVoid(0x10 + address, 8)) << address;
    EXPECT_EQ(comparison.comparison().runs(), (Runs{{12, 12, Kind::OnlyInB}}))
        << "outside the words taken the difference stays";
    EXPECT_EQ(comparison.statusText(), "1 word differs from the file in 1 run");
    comparison.takeWords(range, 10, 15);
    EXPECT_EQ(comparison.statusText(), "No word differs from the file");
}

TEST_F(FileComparisonTest, AFileThatCannotBeReadLeavesTheComparisonAsItWas)
{
    FileComparison comparison(memory);
    ASSERT_EQ(comparison.read(input(), W), CascadeConverter::FILE_SUCCESS);
    const Runs before = comparison.comparison().runs();
    const std::string bad = dir.write("bad.hex", ":0100000007F9\n");
    EXPECT_EQ(comparison.read({bad, CascadeConverter::UNKNOWN_FORMAT, 0}, R), CascadeConverter::FILE_MALFORMED);
    EXPECT_EQ(comparison.port(), W);
    EXPECT_EQ(comparison.comparison().runs(), before);
}

} // namespace
} // namespace ZoziriEditor
