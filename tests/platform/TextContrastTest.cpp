// Contrast as WCAG 2 measures it, and the quieter text colour that still reads.

#include "GXTextContrast.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by the test framework beside the colour type.
void PrintTo(const GXRgb& c, std::ostream* os)
{
    *os << "rgb(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

namespace {

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

struct Ratio {
    const char* name;
    GXRgb first;
    GXRgb second;
    double ratio;
};

constexpr GXRgb kBlack{0, 0, 0};
constexpr GXRgb kWhite{255, 255, 255};
// Qt's Fusion selection.
constexpr GXRgb kHighlight{48, 140, 198};

const Ratio kRatios[] = {
    {"black_on_white_is_the_most", kBlack, kWhite, 21.0},
    {"either_order", kWhite, kBlack, 21.0},
    {"a_colour_on_itself_is_the_least", kHighlight, kHighlight, 1.0},
    // The greys either side of 4.5 on white, as contrast checkers give them.
    {"grey_76_on_white", {0x76, 0x76, 0x76}, kWhite, 4.54},
    {"grey_77_on_white", {0x77, 0x77, 0x77}, kWhite, 4.48},
    {"grey_80_on_white", {0x80, 0x80, 0x80}, kWhite, 3.95},
    {"pure_red_on_white", {255, 0, 0}, kWhite, 4.00},
    {"pure_blue_on_white", {0, 0, 255}, kWhite, 8.59},
    {"white_on_the_selection", kWhite, kHighlight, 3.69},
};

class ContrastRatio : public testing::TestWithParam<Ratio> {};

TEST_P(ContrastRatio, IsWcagsRatioOfRelativeLuminances)
{
    EXPECT_NEAR(GXContrastRatio(GetParam().first, GetParam().second), GetParam().ratio, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Colours, ContrastRatio, testing::ValuesIn(kRatios),
                         [](const testing::TestParamInfo<Ratio>& p) { return std::string(p.param.name); });

struct Quiet {
    const char* name;
    GXRgb text;
    GXRgb background;
    bool darker;  // than the background
};

const Quiet kQuiet[] = {
    // Room to spare: a colour of the text's kind, as near the background as reads.
    {"black_on_white", kBlack, kWhite, true},
    {"white_on_black", kWhite, kBlack, false},
    {"dark_red_on_cream", {120, 0, 0}, {255, 250, 230}, true},
    // White on the selection is below 4.5 itself: the quiet text turns dark, and reads.
    {"white_on_the_selection_turns_dark", kWhite, kHighlight, true},
    // Blue on white reads at 8.6, short of twice 4.5: the quiet text goes toward black.
    {"blue_on_white_goes_toward_black", {0, 0, 255}, kWhite, true},
};

class QuietTextColour : public testing::TestWithParam<Quiet> {};

TEST_P(QuietTextColour, ReadsAtFourAndAHalfAndDiffersFromTheText)
{
    const Quiet& c = GetParam();
    const GXRgb quiet = GXQuietTextColour(c.text, c.background);
    EXPECT_GE(GXContrastRatio(quiet, c.background), kGXReadableContrast);
    EXPECT_LT(GXContrastRatio(quiet, c.background), kGXReadableContrast + 0.1) << "as quiet as it may be";
    EXPECT_GT(GXContrastRatio(quiet, c.text), 1.4) << "told apart from the text";
    EXPECT_EQ(GXRelativeLuminance(quiet) < GXRelativeLuminance(c.background), c.darker);
}

INSTANTIATE_TEST_SUITE_P(Colours, QuietTextColour, testing::ValuesIn(kQuiet),
                         [](const testing::TestParamInfo<Quiet>& p) { return std::string(p.param.name); });

// The known greys: the lightest that reads on white, and on black.
TEST(QuietTextColour, IsTheReadableGreyOfBlackOrWhiteText)
{
    EXPECT_EQ(GXQuietTextColour(kBlack, kWhite), (GXRgb{0x76, 0x76, 0x76}));
    EXPECT_EQ(GXQuietTextColour(kWhite, kBlack), (GXRgb{0x75, 0x75, 0x75}));
}

// Text with room to spare keeps its hue; text without it (blue on white) goes grey.
TEST(QuietTextColour, KeepsTheHueOfTextThatReadsAtTwiceTheContrast)
{
    const GXRgb red = GXQuietTextColour({120, 0, 0}, {255, 250, 230});
    EXPECT_GT(red.red, red.green + 60);
    EXPECT_GT(red.red, red.blue + 60);
    const GXRgb grey = GXQuietTextColour({0, 0, 255}, kWhite);
    EXPECT_EQ(grey.red, grey.blue);
}

TEST(QuietTextColour, AContrastBeyondReachGivesTheTarget)
{
    EXPECT_EQ(GXQuietTextColour(kBlack, kWhite, 30.0), kBlack);
}

} // namespace
