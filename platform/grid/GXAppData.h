#pragma once
// Settings of the grid kit that hold for the whole process.

struct GXAppData {
    // While printing, a character wider than its clip rectangle is left out rather than
    // drawn clipped (some printer drivers mishandle clip regions).
    bool bNoClipWhenPrinting = false;
};

GXAppData* GXGetAppData();
