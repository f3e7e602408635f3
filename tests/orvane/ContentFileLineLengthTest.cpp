// How long a line may be: a Verilog memory line holds any number of words, as $readmemh
// takes them; a record line far longer than any record is refused. And the whole-file check
// reports its progress as a read does.

#include "ContentFileTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;

// 50,000 three-digit words on one line: far beyond the readers' chunk of 128 KiB.
std::string oneLineOfWords(std::uint32_t words)
{
    std::string line;
    for (std::uint32_t a = 0; a < words; ++a) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%03X ", a & 0xFFF);
        line += digits;
    }
    return line + "\n";
}

TEST(ContentFileLineLength, AVerilogMemoryLineOfAnyLengthIsRead)
{
    constexpr std::uint32_t kWords = 50000;
    ScratchDir dir;
    const std::string path = dir.write("long.mem", "// all on one line\n" + oneLineOfWords(kWords) + "@C350 ABC\n");
    CascadeConverter converter = makeConverter(kWords + 1, 12, kWords + 1, 12);
    ASSERT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    EXPECT_EQ(wordText(converter, WRITE, 0), "000");
    EXPECT_EQ(wordText(converter, WRITE, 4097), "001");
    EXPECT_EQ(wordText(converter, WRITE, kWords - 1), "34F");
    EXPECT_EQ(wordText(converter, WRITE, kWords), "ABC");
    std::ifstream in(path);
    EXPECT_EQ(CascadeConverter::validateInputFile(in), CascadeConverter::FILE_SUCCESS);
}

// A long line is taken in chunks of the readers' 128 KiB: a comment's close may be cut between
// its '*' and its '/', and a comment may run on into the next line.
TEST(ContentFileLineLength, CommentsOnALongLineAreSkippedWhereverItsChunksEnd)
{
    constexpr std::size_t kChunk = std::size_t{1} << 17;
    constexpr std::uint32_t kWords = 30000;
    ScratchDir dir;
    for (const std::size_t cut : {kChunk - 1, kChunk, kChunk + 1}) {
        SCOPED_TRACE(cut);
        // Words, then a comment whose close starts at cut, then more words.
        std::string line = oneLineOfWords(kWords);
        line.pop_back();
        line += "/*";
        line += std::string(cut - line.size(), '*') + "*/ 123 ";
        const std::string path = dir.write("long.mem", line + oneLineOfWords(kWords) + "/* to the\nnext line */ ABC\n");
        CascadeConverter converter = makeConverter(2 * kWords + 2, 12, 2 * kWords + 2, 12);
        ASSERT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        EXPECT_EQ(wordText(converter, WRITE, kWords - 1), "52F");
        EXPECT_EQ(wordText(converter, WRITE, kWords), "123");
        EXPECT_EQ(wordText(converter, WRITE, kWords + 1), "000");
        EXPECT_EQ(wordText(converter, WRITE, 2 * kWords + 1), "ABC");
    }
}

TEST(ContentFileLineLength, ARecordLineFarLongerThanAnyRecordIsRefusedWithItsLine)
{
    ScratchDir dir;
    for (const char* mark : {":", "S1"}) {
        const std::string path = dir.write("long.txt", std::string(mark) + std::string(300000, '0') + "\n");
        CascadeConverter converter = makeConverter(16, 8, 16, 8);
        EXPECT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_MALFORMED)
            << mark;
        EXPECT_NE(CascadeConverter::getLastFileStatus().text.find("line 1: the line is too long"), std::string::npos)
            << CascadeConverter::getLastFileStatus().text;
    }
}

class RecordingObserver final : public OrvaneCascade::FileProgressObserver {
public:
    void onProgress(std::uint64_t done, std::uint64_t total) override { reports.push_back({done, total}); }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
};

TEST(ContentFileLineLength, TheWholeFileCheckReportsProgressUpToTheStreamsLength)
{
    const std::string text = oneLineOfWords(100000);
    std::istringstream in(text);
    RecordingObserver observer;
    ASSERT_EQ(CascadeConverter::validateInputFile(in, &observer), CascadeConverter::FILE_SUCCESS);
    ASSERT_GT(observer.reports.size(), 1u);
    for (const auto& [done, total] : observer.reports)
        EXPECT_EQ(total, text.size());
    EXPECT_EQ(observer.reports.back().first, text.size());
    EXPECT_EQ(CascadeConverter::detectFileFormat(in), CascadeConverter::VERILOG_MEM) << "the stream stays usable";
}

} // namespace
} // namespace ContentFileTest
