#include "GXAppData.h"

GXAppData* GXGetAppData()
{
    static GXAppData data;
    return &data;
}
