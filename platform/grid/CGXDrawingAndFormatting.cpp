#include "CGXDrawingAndFormatting.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// At namespace scope, so that it goes after the statics of every library that uses the kit.
std::unique_ptr<CGXDrawingAndFormatting> installedDrawing;

int textWidth(const CGXDevice& dc, const char* text, int count)
{
    return dc.GetTextExtent(text, count).width();
}

// Characters measured first to learn the text's average character width.
constexpr int kSampleChars = 16;

// How many of count characters fit width: the longest prefix no wider than width, at least
// one. Prefix widths grow with the prefix, so a search finds it with a few measurements,
// none of them longer than the line, where trying each prefix would measure every one.
int fittingPrefix(const CGXDevice& dc, const char* text, int count, int width)
{
    if (count <= 1)
        return count;
    // fits: known to fit (or the one character a line always takes); tooWide: known not to,
    // count + 1 while the whole text may still fit.
    int fits = 1;
    int tooWide = count + 1;
    const auto measure = [&](int probe) {
        const int probeWidth = textWidth(dc, text, probe);
        if (probeWidth <= width)
            fits = probe;
        else
            tooWide = probe;
        return probeWidth;
    };
    // A sample's average character width guesses the break; the guess and the one after it
    // settle it for text of even width, and halving bounds what is left.
    const int sample = std::min(count, kSampleChars);
    const int sampleWidth = measure(sample);
    const long long guess = sampleWidth > 0 ? static_cast<long long>(sample) * width / sampleWidth : count;
    for (const long long probe : {guess, guess + 1})
        if (probe > fits && probe < tooWide)
            measure(static_cast<int>(probe));
    while (tooWide - fits > 1)
        measure(fits + (tooWide - fits) / 2);
    return fits;
}

} // namespace

CGXDrawingAndFormatting::~CGXDrawingAndFormatting() = default;

int CGXDrawingAndFormatting::GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect,
                                                         UINT format, const QRect*)
{
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    int starts[kMaxLines];
    int lengths[kMaxLines];
    const int lines = GXGetMultiLineTextBreakCount(dc, text, count, &rect, format, starts, lengths, kMaxLines);
    const GXTextMetrics metrics = dc->GetTextMetrics();
    const int right = rect.x() + rect.width();
    int y = rect.top();
    for (int i = 0; i < lines; ++i) {
        const char* line = text + starts[i];
        int x = rect.left();
        if (format & (DT_RIGHT | DT_CENTER)) {
            const int width = textWidth(*dc, line, lengths[i]);
            x = (format & DT_RIGHT) ? right - width : rect.left() + (rect.width() - width) / 2;
            x = std::max(x, rect.left());
        }
        dc->TextOut(x, y, line, lengths[i]);
        y += metrics.tmHeight + metrics.tmExternalLeading;
    }
    return 0;
}

int CGXDrawingAndFormatting::GXGetMultiLineTextBreakCount(CGXDevice* dc, const char* text, int count,
                                                          const QRect* rect, UINT, int* lineStarts,
                                                          int* lineLengths, int capacity)
{
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    const int width = rect->width();
    int lines = 0;
    int start = 0;
    while (start < count && lines < capacity) {
        const int rest = count - start;
        const int fit = fittingPrefix(*dc, text + start, rest, width);
        int length = fit;
        if (fit < rest) {
            if (text[start + fit] == ' ') {
                length = fit + 1;
            } else {
                const char* blank = std::find(std::make_reverse_iterator(text + start + fit),
                                              std::make_reverse_iterator(text + start), ' ').base();
                if (blank != text + start)
                    length = static_cast<int>(blank - (text + start));
            }
        }
        lineStarts[lines] = start;
        lineLengths[lines] = length;
        ++lines;
        start += length;
    }
    return lines;
}

void GXSetDrawingAndFormatting(CGXDrawingAndFormatting* drawing)
{
    if (installedDrawing.get() != drawing)
        installedDrawing.reset(drawing);
}

CGXDrawingAndFormatting* GXGetDrawingAndFormatting()
{
    if (!installedDrawing)
        installedDrawing = std::make_unique<CGXDrawingAndFormatting>();
    return installedDrawing.get();
}
