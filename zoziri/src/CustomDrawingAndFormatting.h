#pragma once
// The grid's text drawing for number cells: a right-aligned text too long for its cell
// keeps its end and shows the cut as a leading "...", so the low-order digits stay visible.

#include "CGXDrawingAndFormatting.h"

namespace ZoziriEditor {

class CustomDrawingAndFormatting : public CGXDrawingAndFormatting {
public:
    CustomDrawingAndFormatting();
    ~CustomDrawingAndFormatting() override;

    int GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect, UINT format,
                                    const QRect* clip) override;
};

} // namespace ZoziriEditor
