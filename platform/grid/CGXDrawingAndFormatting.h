#pragma once
// How the grid draws cell text. Every grid draws through the one drawing object of the
// process; a replacement installed with GXSetDrawingAndFormatting changes it for all.

#include "CGXDevice.h"
#include "GXDefs.h"

#include <QRect>

class CGXDrawingAndFormatting {
public:
    CGXDrawingAndFormatting() = default;
    CGXDrawingAndFormatting(const CGXDrawingAndFormatting&) = delete;
    CGXDrawingAndFormatting& operator=(const CGXDrawingAndFormatting&) = delete;
    virtual ~CGXDrawingAndFormatting();

    // Room for line breaks a drawing keeps on the stack.
    static constexpr int kMaxLines = 32;

    // Draws count characters of text (-1: all) in rect, one line break after another from
    // rect's top, each line placed by the horizontal format (DT_LEFT, DT_CENTER, DT_RIGHT).
    // clip may be null (rect serves). Returns 0.
    virtual int GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect, UINT format,
                                            const QRect* clip);

    // Splits count characters of text (-1: all) into lines of rect's width: each line takes
    // as many characters as fit, at least one, and ends after its last blank when more text
    // follows; a blank that no longer fits ends the line. Fills the start and length of each
    // line, at most capacity of them, and returns how many.
    virtual int GXGetMultiLineTextBreakCount(CGXDevice* dc, const char* text, int count, const QRect* rect,
                                             UINT format, int* lineStarts, int* lineLengths, int capacity);
};

// Installs the process's drawing object; the kit takes ownership and deletes the one it
// replaces. Null gives back the kit's own. What is installed last is deleted at exit.
void GXSetDrawingAndFormatting(CGXDrawingAndFormatting* drawing);
CGXDrawingAndFormatting* GXGetDrawingAndFormatting();
