// The kit's text drawing: line breaks, the lines it draws, and who owns the drawing object.

#include "CGXDrawingAndFormatting.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

using Lines = std::vector<std::string>;

Lines breakLines(const char* text, int count, int width, int capacity = CGXDrawingAndFormatting::kMaxLines)
{
    RecordingDevice dc;
    CGXDrawingAndFormatting drawing;
    const QRect rect(0, 0, width, 20);
    int starts[CGXDrawingAndFormatting::kMaxLines];
    int lengths[CGXDrawingAndFormatting::kMaxLines];
    const int n = drawing.GXGetMultiLineTextBreakCount(&dc, text, count, &rect, DT_LEFT, starts, lengths, capacity);
    Lines lines;
    for (int i = 0; i < n; ++i)
        lines.emplace_back(text + starts[i], static_cast<std::size_t>(lengths[i]));
    return lines;
}

struct BreakCase {
    const char* name;
    const char* text;
    int count;
    int width;  // characters are 10 wide
    int capacity;
    Lines expected;
};

const BreakCase kBreakCases[] = {
    {"fits_whole", "12345", -1, 50, 32, {"12345"}},
    {"run_without_blank_breaks_inside", "abcdefgh", -1, 30, 32, {"abc", "def", "gh"}},
    {"breaks_after_last_blank_that_fits", "ab cdef", -1, 50, 32, {"ab ", "cdef"}},
    {"blank_that_no_longer_fits_ends_line", "ab cd ef", -1, 50, 32, {"ab cd ", "ef"}},
    {"line_takes_at_least_one_character", "abc", -1, 5, 32, {"a", "b", "c"}},
    {"capacity_bounds_lines", "abcdef", -1, 10, 2, {"a", "b"}},
    {"count_limits_text", "abcdef", 4, 30, 32, {"abc", "d"}},
    {"empty_text_has_no_line", "", -1, 50, 32, {}},
};

class LineBreak : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreak, FillsLinesWithWhatFits)
{
    const BreakCase& c = GetParam();
    EXPECT_EQ(breakLines(c.text, c.count, c.width, c.capacity), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreak, testing::ValuesIn(kBreakCases),
                         [](const testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.name); });

struct PlaceCase {
    const char* name;
    UINT format;
    int expectedX;
};

// A rectangle from 100 to 200; "abcd" is 40 wide.
const PlaceCase kPlaceCases[] = {
    {"left", DT_LEFT, 100},
    {"centre", DT_CENTER, 130},
    {"right", DT_RIGHT, 160},
};

class StandardDrawing : public testing::TestWithParam<PlaceCase> {};

TEST_P(StandardDrawing, PlacesEachLineByTheFormat)
{
    RecordingDevice dc;
    CGXDrawingAndFormatting drawing;
    EXPECT_EQ(drawing.GXDrawTextLikeMultiLineEdit(&dc, "abcd", -1, QRect(100, 7, 100, 20), GetParam().format, nullptr),
              0);
    EXPECT_EQ(dc.texts, (std::vector<RecordingDevice::Text>{{GetParam().expectedX, 7, "abcd"}}));
}

INSTANTIATE_TEST_SUITE_P(Formats, StandardDrawing, testing::ValuesIn(kPlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

TEST(StandardDrawing, StepsLinesDownByTheLineHeight)
{
    RecordingDevice dc;
    dc.metrics = GXTextMetrics{14, 2};
    CGXDrawingAndFormatting drawing;
    drawing.GXDrawTextLikeMultiLineEdit(&dc, "abcdef", -1, QRect(0, 5, 30, 60), DT_LEFT, nullptr);
    EXPECT_EQ(dc.texts, (std::vector<RecordingDevice::Text>{{0, 5, "abc"}, {0, 21, "def"}}));
}

int g_destroyed = 0;

struct Probe : CGXDrawingAndFormatting {
    ~Probe() override { ++g_destroyed; }
};

struct ExitProbe : CGXDrawingAndFormatting {
    ~ExitProbe() override { std::_Exit(42); }
};

TEST(DrawingObject, KitFreesTheObjectItReplaces)
{
    g_destroyed = 0;
    auto* first = new Probe;
    auto* second = new Probe;
    GXSetDrawingAndFormatting(first);
    EXPECT_EQ(GXGetDrawingAndFormatting(), first);
    GXSetDrawingAndFormatting(second);
    EXPECT_EQ(g_destroyed, 1);
    GXSetDrawingAndFormatting(second);
    EXPECT_EQ(g_destroyed, 1) << "installing the same object again must not free it";
    EXPECT_EQ(GXGetDrawingAndFormatting(), second);
    GXSetDrawingAndFormatting(nullptr);
    EXPECT_EQ(g_destroyed, 2);
    ASSERT_NE(GXGetDrawingAndFormatting(), nullptr) << "the kit falls back to its own";
    EXPECT_EQ(dynamic_cast<Probe*>(GXGetDrawingAndFormatting()), nullptr);
}

TEST(DrawingObjectDeathTest, KitFreesTheLastObjectAtExit)
{
    EXPECT_EXIT(
        {
            GXSetDrawingAndFormatting(new ExitProbe);
            std::exit(0);
        },
        testing::ExitedWithCode(42), "");
}

} // namespace
