#pragma once
// The drawing surface of a QPainter, with the painter's font.

#include "CGXDevice.h"

class QPainter;

class CGXPainterDevice : public CGXDevice {
public:
    explicit CGXPainterDevice(QPainter& painter);

    void TextOut(int x, int y, const char* text, int count) override;
    QSize GetTextExtent(const char* text, int count) const override;
    GXTextMetrics GetTextMetrics() const override;
    QRect GetClipBox() const override;
    void IntersectClipRect(const QRect& rect) override;
    void SelectClipRgnNone() override;
    bool IsMetafile() const override;
    bool IsPrinting() const override;

private:
    QPainter& m_painter;
};
