#pragma once
// What text drawing needs of a drawing surface, after the Win32 device context: output and
// measurement of narrow text, the font's line metrics, and the clip region. Rectangles have
// Win32 edges: right = x() + width(), bottom = y() + height().

#include <QRect>
#include <QSize>

struct GXTextMetrics {
    int tmHeight = 0;
    int tmExternalLeading = 0;
};

class CGXDevice {
public:
    virtual ~CGXDevice() = default;

    // Draws count characters with the top left corner of the first at (x, y).
    virtual void TextOut(int x, int y, const char* text, int count) = 0;
    // Measured on the attribute context (the surface the text is laid out for).
    virtual QSize GetTextExtent(const char* text, int count) const = 0;
    virtual GXTextMetrics GetTextMetrics() const = 0;

    virtual QRect GetClipBox() const = 0;
    virtual void IntersectClipRect(const QRect& rect) = 0;
    // Removes the clip region.
    virtual void SelectClipRgnNone() = 0;

    virtual bool IsMetafile() const = 0;
    virtual bool IsPrinting() const = 0;
};
