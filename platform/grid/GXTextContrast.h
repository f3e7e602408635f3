#pragma once
// Contrast between text and its background as WCAG 2 measures it, and the quieter text colour
// the grid draws some cells in: as far from the text colour as it may go while it still reads
// at the contrast asked for. No Qt: colours are opaque 8-bit sRGB.

#include <cstdint>

struct GXRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const GXRgb&) const = default;
};

// The least contrast of text that must be read (WCAG 2, level AA, body text).
inline constexpr double kGXReadableContrast = 4.5;

// 0 for black to 1 for white.
double GXRelativeLuminance(GXRgb colour);
// From 1 (the same luminance) to 21 (black and white); the order of the colours does not matter.
double GXContrastRatio(GXRgb first, GXRgb second);
// The colour nearest the background on the way to a target that reads at `contrast` on it. The
// target is the text colour where it reads at twice that, so that the quieter colour stays of
// its kind; otherwise (a selection's text, often below it) black or white, whichever reads
// better, so that the colour still reads and differs from the text. A contrast the target
// cannot reach gives the target.
GXRgb GXQuietTextColour(GXRgb text, GXRgb background, double contrast = kGXReadableContrast);
