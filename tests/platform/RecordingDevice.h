#pragma once
// A drawing surface that draws nothing and writes down what was asked of it: every
// character is the same width, the font's metrics are given.

#include "CGXDevice.h"

#include <string>
#include <vector>

struct RecordingDevice : CGXDevice {
    struct Text {
        int x;
        int y;
        std::string text;
        friend bool operator==(const Text&, const Text&) = default;
    };

    int charWidth = 10;
    GXTextMetrics metrics{16, 0};
    QRect clipBox{0, 0, 1000, 1000};
    bool metafile = false;
    bool printing = false;

    std::vector<Text> texts;
    // The clip calls in order: "intersect x,y,w,h", "none".
    std::vector<std::string> clipCalls;

    void TextOut(int x, int y, const char* text, int count) override
    {
        texts.push_back(Text{x, y, std::string(text, static_cast<std::size_t>(count))});
    }
    QSize GetTextExtent(const char*, int count) const override { return QSize(count * charWidth, metrics.tmHeight); }
    GXTextMetrics GetTextMetrics() const override { return metrics; }
    QRect GetClipBox() const override { return clipBox; }
    void IntersectClipRect(const QRect& rect) override
    {
        clipCalls.push_back("intersect " + std::to_string(rect.x()) + "," + std::to_string(rect.y()) + "," +
                            std::to_string(rect.width()) + "," + std::to_string(rect.height()));
    }
    void SelectClipRgnNone() override { clipCalls.push_back("none"); }
    bool IsMetafile() const override { return metafile; }
    bool IsPrinting() const override { return printing; }
};
