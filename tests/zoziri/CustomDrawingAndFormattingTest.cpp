// The number-cell text drawing against a recording surface: right-aligned texts keep their end
// behind "...", other texts are drawn line by line, one-character lines and the line heights.

#include "CustomDrawingAndFormatting.h"
#include "GXAppData.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

using Texts = std::vector<RecordingDevice::Text>;
using ZoziriEditor::CustomDrawingAndFormatting;

// Line breaks as given, and the text they were asked for.
struct ScriptedBreaks : CustomDrawingAndFormatting {
    int GXGetMultiLineTextBreakCount(CGXDevice*, const char* text, int count, const QRect*, UINT, int* starts,
                                     int* lengths, int capacity) override
    {
        split.assign(text, static_cast<std::size_t>(count));
        int n = 0;
        for (const auto& [start, length] : lines) {
            if (n == capacity)
                break;
            starts[n] = start;
            lengths[n] = length;
            ++n;
        }
        return n;
    }

    std::vector<std::pair<int, int>> lines;
    std::string split;
};

Texts draw(CustomDrawingAndFormatting& drawing, RecordingDevice& dc, const char* text, QRect rect, UINT format,
           const QRect* clip = nullptr, int count = -1)
{
    EXPECT_EQ(drawing.GXDrawTextLikeMultiLineEdit(&dc, text, count, rect, format, clip), 0);
    return dc.texts;
}

struct DrawCase {
    const char* name;
    const char* text;
    int count;
    UINT format;
    int rectLeft;
    int rectWidth;  // characters are 10 wide
    Texts expected;
};

const DrawCase kDrawCases[] = {
    {"right_fits_whole_flush_right", "1234", -1, DT_RIGHT, 100, 100, {{160, 5, "1234"}}},
    {"right_twelve_in_eight_keeps_last_five", "123456789ABC", -1, DT_RIGHT, 0, 80, {{0, 5, "...89ABC"}}},
    {"right_counts_only_count", "12345678", 4, DT_RIGHT, 0, 80, {{40, 5, "1234"}}},
    {"left_line_by_line_without_dots", "abcdefghijkl", -1, DT_LEFT, 0, 80, {{0, 5, "abcdefgh"}, {0, 21, "ijkl"}}},
    {"centred_line_by_line_without_dots", "abcdefghijkl", -1, DT_CENTER, 0, 80,
     {{0, 5, "abcdefgh"}, {20, 21, "ijkl"}}},
};

class NumberCellDrawing : public testing::TestWithParam<DrawCase> {};

TEST_P(NumberCellDrawing, DrawsTheLinesOfTheLineBreak)
{
    const DrawCase& c = GetParam();
    RecordingDevice dc;
    CustomDrawingAndFormatting drawing;
    EXPECT_EQ(draw(drawing, dc, c.text, QRect(c.rectLeft, 5, c.rectWidth, 40), c.format, nullptr, c.count),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberCellDrawing, testing::ValuesIn(kDrawCases),
                         [](const testing::TestParamInfo<DrawCase>& p) { return std::string(p.param.name); });

TEST(NumberCellDrawing, RightAlignedTextIsSplitFromItsEnd)
{
    RecordingDevice dc;
    ScriptedBreaks drawing;
    drawing.lines = {{0, 8}, {8, 4}};
    EXPECT_EQ(draw(drawing, dc, "123456789ABC", QRect(0, 0, 80, 40), DT_RIGHT), (Texts{{0, 0, "...89ABC"}}))
        << "only the first line stands for a right-aligned text";
    EXPECT_EQ(drawing.split, "CBA987654321");
}

TEST(NumberCellDrawing, ShortFirstLineShowsPartOfTheDots)
{
    RecordingDevice dc;
    ScriptedBreaks drawing;
    drawing.lines = {{0, 2}};
    EXPECT_EQ(draw(drawing, dc, "12345", QRect(0, 0, 100, 40), DT_RIGHT), (Texts{{80, 0, ".."}}));
}

TEST(NumberCellDrawing, CentredTextWiderThanItsCellStartsAtTheLeftEdge)
{
    RecordingDevice dc;
    ScriptedBreaks drawing;
    drawing.lines = {{0, 12}};
    EXPECT_EQ(draw(drawing, dc, "abcdefghijkl", QRect(10, 0, 80, 40), DT_CENTER), (Texts{{10, 0, "abcdefghijkl"}}));
}

struct HeightCase {
    const char* name;
    int height;
    int externalLeading;
    int step;
};

class LineHeight : public testing::TestWithParam<HeightCase> {};

TEST_P(LineHeight, StepsByTheFontsLineLessOneFromTwenty)
{
    RecordingDevice dc;
    dc.metrics = GXTextMetrics{GetParam().height, GetParam().externalLeading};
    CustomDrawingAndFormatting drawing;
    const Texts texts = draw(drawing, dc, "abcdefghij", QRect(0, 3, 50, 100), DT_LEFT);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].y - texts[0].y, GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LineHeight,
                         testing::Values(HeightCase{"16_0", 16, 0, 16}, HeightCase{"19_1", 19, 1, 19},
                                         HeightCase{"25_0", 25, 0, 24}),
                         [](const testing::TestParamInfo<HeightCase>& p) { return std::string(p.param.name); });

TEST(NumberCellDrawing, CharacterWiderThanItsCellButNotTheClipMovesIntoTheClip)
{
    RecordingDevice dc;
    dc.charWidth = 30;
    CustomDrawingAndFormatting drawing;
    const QRect clip(0, 0, 70, 20);
    EXPECT_EQ(draw(drawing, dc, "W", QRect(50, 0, 20, 20), DT_RIGHT, &clip), (Texts{{40, 0, "W"}}));
    EXPECT_TRUE(dc.clipCalls.empty());
}

struct ClipCase {
    const char* name;
    bool metafile;
    bool printing;
    bool noClipWhenPrinting;
    bool drawn;
};

const ClipCase kClipCases[] = {
    {"screen", false, false, false, true},
    {"metafile", true, false, false, false},
    {"printing_metafile", true, true, false, true},
    {"printing_without_clipping", false, true, true, false},
};

class WideCharacter : public testing::TestWithParam<ClipCase> {};

TEST_P(WideCharacter, IsDrawnClippedWhereClippingHolds)
{
    const ClipCase& c = GetParam();
    RecordingDevice dc;
    dc.charWidth = 30;
    dc.metafile = c.metafile;
    dc.printing = c.printing;
    dc.clipBox = QRect(1, 2, 300, 400);
    GXGetAppData()->bNoClipWhenPrinting = c.noClipWhenPrinting;
    CustomDrawingAndFormatting drawing;
    const QRect clip(5, 0, 25, 20);
    const Texts texts = draw(drawing, dc, "W", QRect(8, 0, 20, 20), DT_LEFT, &clip);
    GXGetAppData()->bNoClipWhenPrinting = false;
    if (!c.drawn) {
        EXPECT_TRUE(texts.empty());
        EXPECT_TRUE(dc.clipCalls.empty());
        return;
    }
    EXPECT_EQ(texts, (Texts{{5, 0, "W"}}));
    EXPECT_EQ(dc.clipCalls, (std::vector<std::string>{"intersect 5,0,25,20", "none", "intersect 1,2,300,400"}));
}

INSTANTIATE_TEST_SUITE_P(Devices, WideCharacter, testing::ValuesIn(kClipCases),
                         [](const testing::TestParamInfo<ClipCase>& p) { return std::string(p.param.name); });

} // namespace
