// A file's stamp: what tells that it changed since it was read.

#include "FileStamp.h"

#include "ContentFileTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ContentFileTest::ScratchDir;

// A rewrite in the same tick of a coarse file-system clock keeps size and both times: the
// checksum of a file read that soon after its last change still tells.
TEST(FileStamp, AChangeTheTimesCannotTellIsToldByTheChecksum)
{
    ScratchDir dir;
    const std::string file = dir.write("ram.hex", ":0100000007F8\n");
    const ZoziriHost::FileStamp read = ZoziriHost::FileStamp::ofContent(file);
    ASSERT_TRUE(read.checksum.has_value());
    EXPECT_TRUE(read.stillAt(file));

    dir.write("ram.hex", ":0100000008F7\n");
    // The stamp as that clock would have left it: every field as it is now.
    ZoziriHost::FileStamp sameTick = ZoziriHost::FileStamp::of(file);
    sameTick.checksum = read.checksum;
    EXPECT_FALSE(sameTick.stillAt(file));
    sameTick.checksum.reset();
    EXPECT_TRUE(sameTick.stillAt(file));
}

} // namespace
