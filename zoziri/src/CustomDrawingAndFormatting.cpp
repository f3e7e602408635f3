#include "CustomDrawingAndFormatting.h"

#include "GXAppData.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ZoziriEditor {

namespace {

// The first line of a right-aligned text, whose line break ran over the reversed text and
// so measured its last characters: the text itself when it fits, else its end behind "...".
std::string rightAlignedLine(const char* text, int count, int length)
{
    std::string line(text, static_cast<std::size_t>(count));
    if (count > length) {
        const int kept = std::max(length - 3, 0);
        line = "..." + line.substr(line.size() - static_cast<std::size_t>(kept));
    }
    return line.substr(0, static_cast<std::size_t>(length));
}

// The kit frees the installed drawing object at exit, but the object's code is the module's:
// when the module goes first (unloaded, or torn down before the kit), the kit is told to free
// it while that code is still there.
struct ReleaseAtUnload {
    ~ReleaseAtUnload()
    {
        if (dynamic_cast<CustomDrawingAndFormatting*>(GXGetDrawingAndFormatting()))
            GXSetDrawingAndFormatting(nullptr);
    }
} releaseAtUnload;

int lineHeightOf(const GXTextMetrics& metrics)
{
    const int height = metrics.tmHeight + metrics.tmExternalLeading;
    return height >= 20 ? height - 1 : height;
}

// A character wider than the clip rectangle is drawn clipped to it, except where clipping
// cannot be trusted: a metafile that is not printing, or printing with clipping switched off.
void drawClipped(CGXDevice& dc, int x, int y, const std::string& line, const QRect& clip)
{
    if ((dc.IsMetafile() && !dc.IsPrinting()) || (dc.IsPrinting() && GXGetAppData()->bNoClipWhenPrinting))
        return;
    const QRect box = dc.GetClipBox();
    dc.IntersectClipRect(clip);
    dc.TextOut(x, y, line.data(), static_cast<int>(line.size()));
    dc.SelectClipRgnNone();
    dc.IntersectClipRect(box);
}

void drawLine(CGXDevice& dc, const std::string& line, int y, const QRect& rect, const QRect& clip, UINT format)
{
    const int length = static_cast<int>(line.size());
    const bool single = length == 1;
    const int width = (single || (format & (DT_RIGHT | DT_CENTER))) ? dc.GetTextExtent(line.data(), length).width() : 0;
    const int rectRight = rect.x() + rect.width();
    const int clipRight = clip.x() + clip.width();
    if (single && width > clip.width()) {
        drawClipped(dc, clip.left(), y, line, clip);
        return;
    }
    int x = rect.left();
    if (single && width > rect.width())
        x = std::min(rect.left(), clipRight - width);
    else if (format & DT_RIGHT)
        x = std::max(rect.left(), rectRight - width);
    else if (format & DT_CENTER)
        x = std::max(rect.left(), rect.left() + (rectRight - rect.left() - width) / 2);
    dc.TextOut(x, y, line.data(), length);
}

} // namespace

CustomDrawingAndFormatting::CustomDrawingAndFormatting() = default;

CustomDrawingAndFormatting::~CustomDrawingAndFormatting() = default;

int CustomDrawingAndFormatting::GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect,
                                                            UINT format, const QRect* clip)
{
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    const QRect clipRect = clip ? *clip : rect;
    const bool right = (format & DT_RIGHT) != 0;

    // A right-aligned text is split from its end, so that its first line holds its last
    // characters.
    std::string working(text, static_cast<std::size_t>(count));
    if (right)
        std::reverse(working.begin(), working.end());
    int starts[kMaxLines];
    int lengths[kMaxLines];
    // Only the first line of a right-aligned text is drawn: the rest need no breaking.
    const int lines = GXGetMultiLineTextBreakCount(dc, working.c_str(), count, &rect, format, starts, lengths,
                                                   right ? 1 : kMaxLines);
    const int lineHeight = lineHeightOf(dc->GetTextMetrics());

    // A right-aligned text shows its end once; what came before it is the "...".
    if (right) {
        if (lines > 0)
            drawLine(*dc, rightAlignedLine(text, count, lengths[0]), rect.top(), rect, clipRect, format);
        return 0;
    }
    int y = rect.top();
    for (int i = 0; i < lines; ++i) {
        drawLine(*dc, std::string(text + starts[i], static_cast<std::size_t>(lengths[i])), y, rect, clipRect, format);
        y += lineHeight;
    }
    return 0;
}

} // namespace ZoziriEditor
