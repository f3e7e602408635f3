#pragma once
// Runs a check once on the content codecs' fast path and once on their portable path, so that
// each reader and writer case holds the two against each other.

#include "HexCodec.h"

#include <gtest/gtest.h>

namespace ContentFileTest {

using OrvaneCascade::HexCodec::Path;

template <typename Fn>
void forEachCodecPath(Fn fn)
{
    for (const Path path : {Path::FAST, Path::PORTABLE}) {
        SCOPED_TRACE(path == Path::FAST ? "fast path" : "portable path");
        OrvaneCascade::HexCodec::usePath(path);
        fn(path);
    }
    OrvaneCascade::HexCodec::usePath(Path::FAST);
}

} // namespace ContentFileTest
