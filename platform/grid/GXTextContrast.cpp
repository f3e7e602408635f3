#include "GXTextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t mixChannel(std::uint8_t from, std::uint8_t to, int step, int steps)
{
    return static_cast<std::uint8_t>(from + ((to - from) * step + (to > from ? steps / 2 : -steps / 2)) / steps);
}

GXRgb mix(GXRgb from, GXRgb to, int step, int steps)
{
    return {mixChannel(from.red, to.red, step, steps), mixChannel(from.green, to.green, step, steps),
            mixChannel(from.blue, to.blue, step, steps)};
}

constexpr GXRgb kBlack{0, 0, 0};
constexpr GXRgb kWhite{255, 255, 255};

} // namespace

double GXRelativeLuminance(GXRgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double GXContrastRatio(GXRgb first, GXRgb second)
{
    const double a = GXRelativeLuminance(first);
    const double b = GXRelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

GXRgb GXQuietTextColour(GXRgb text, GXRgb background, double contrast)
{
    const GXRgb pole = GXContrastRatio(kBlack, background) >= GXContrastRatio(kWhite, background) ? kBlack : kWhite;
    const GXRgb target = GXContrastRatio(text, background) >= 2 * contrast ? text : pole;
    // Steps fine enough to meet every 8-bit value on the way; the contrast grows along it.
    constexpr int kSteps = 512;
    if (GXContrastRatio(target, background) < contrast)
        return target;
    int below = 0;
    int reads = kSteps;
    while (reads - below > 1) {
        const int step = (below + reads) / 2;
        (GXContrastRatio(mix(background, target, step, kSteps), background) >= contrast ? reads : below) = step;
    }
    return mix(background, target, reads, kSteps);
}
