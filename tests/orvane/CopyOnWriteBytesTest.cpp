// The paged copy-on-write buffer under the bit image: copies share every page, and a write
// copies the one page it changes, never the others.

#include "CopyOnWriteBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

using OrvaneCascade::CopyOnWriteBytes;

namespace {

bool allZero(std::span<const std::uint8_t> bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

TEST(CopyOnWriteBytes, PagesCoverTheSizeAndTheLastOneIsShorter)
{
    const CopyOnWriteBytes bytes(2500, 1000);
    ASSERT_EQ(bytes.pageCount(), 3u);
    EXPECT_EQ(bytes.page(0).size(), 1000u);
    EXPECT_EQ(bytes.page(2).size(), 500u);
    for (std::size_t page = 0; page < bytes.pageCount(); ++page)
        EXPECT_TRUE(allZero(bytes.page(page)));
    EXPECT_THROW(CopyOnWriteBytes(10, 0), std::invalid_argument);
    EXPECT_THROW(CopyOnWriteBytes(10, CopyOnWriteBytes::kMaxPageBytes + 1), std::invalid_argument);
}

TEST(CopyOnWriteBytes, AWriteCopiesOnlyThePageItChanges)
{
    CopyOnWriteBytes original(4000, 1000);
    for (std::size_t page = 0; page < original.pageCount(); ++page)
        original.mutablePage(page)[7] = static_cast<std::uint8_t>(page + 1);
    for (const bool changeTheCopy : {true, false}) {
        SCOPED_TRACE(changeTheCopy ? "the copy changes" : "the original changes");
        CopyOnWriteBytes source = original;
        CopyOnWriteBytes copy = source;
        CopyOnWriteBytes& changed = changeTheCopy ? copy : source;
        const CopyOnWriteBytes& kept = changeTheCopy ? source : copy;
        changed.mutablePage(2)[7] = 0xAA;
        for (std::size_t page = 0; page < original.pageCount(); ++page) {
            EXPECT_EQ(kept.page(page)[7], page + 1);
            EXPECT_EQ(changed.page(page).data() == kept.page(page).data(), page != 2) << "page " << page;
        }
        EXPECT_EQ(changed.page(2)[7], 0xAA);
        // A page the changing side owns alone is written in place.
        const std::uint8_t* owned = changed.page(2).data();
        EXPECT_EQ(changed.mutablePage(2).data(), owned);
    }
}

TEST(CopyOnWriteBytes, ClearAndSwapLeaveTheSharingCopiesAlone)
{
    CopyOnWriteBytes bytes(3000, 1000);
    bytes.mutablePage(1)[0] = 5;
    CopyOnWriteBytes copy = bytes;
    bytes.clear();
    EXPECT_TRUE(allZero(bytes.page(1)));
    EXPECT_EQ(copy.page(1)[0], 5);

    CopyOnWriteBytes other(10, 4);
    other.swap(copy);
    EXPECT_EQ(copy.size(), 10u);
    EXPECT_EQ(copy.pageBytes(), 4u);
    EXPECT_EQ(other.pageCount(), 3u);
    EXPECT_EQ(other.page(1)[0], 5);

    // A move shares as a copy does: the moved-from object keeps its pages.
    CopyOnWriteBytes moved = std::move(other);
    EXPECT_EQ(moved.page(1)[0], 5);
    EXPECT_EQ(other.page(1)[0], 5);
}

TEST(CopyOnWriteBytes, PagesOfOnesShareOneStoreUntilWritten)
{
    CopyOnWriteBytes bytes(2500, 1000);
    bytes.fillPageWithOnes(0);
    bytes.fillPageWithOnes(2);
    EXPECT_EQ(bytes.page(0).data(), bytes.page(2).data());
    EXPECT_EQ(bytes.page(2).size(), 500u);
    bytes.mutablePage(2)[0] = 0;
    EXPECT_EQ(bytes.page(2)[0], 0);
    EXPECT_EQ(bytes.page(2)[1], 0xFF);
    EXPECT_EQ(bytes.page(0)[0], 0xFF);
    EXPECT_TRUE(std::all_of(bytes.page(0).begin(), bytes.page(0).end(), [](std::uint8_t byte) { return byte == 0xFF; }));
    EXPECT_TRUE(allZero(bytes.page(1)));
}

// A buffer of several megabytes takes its pages from one reservation; copies still share and
// copy pages as small buffers do, and no two objects are handed the same memory.
TEST(CopyOnWriteBytes, LargeBuffersKeepEveryRuleOfTheSmallOnes)
{
    constexpr std::size_t kPage = CopyOnWriteBytes::kMaxPageBytes;
    CopyOnWriteBytes bytes(64 * kPage + 100);
    bytes.mutablePage(0)[0] = 1;
    CopyOnWriteBytes copy = bytes;
    // Both write a page that neither had written: each gets memory of its own.
    bytes.mutablePage(3)[9] = 3;
    copy.mutablePage(3)[9] = 4;
    EXPECT_EQ(bytes.page(3)[9], 3);
    EXPECT_EQ(copy.page(3)[9], 4);
    EXPECT_EQ(copy.page(0).data(), bytes.page(0).data());
    copy.mutablePage(0)[0] = 2;
    EXPECT_EQ(bytes.page(0)[0], 1);

    // Erased and written again, the buffer leaves the pages its copy holds alone.
    CopyOnWriteBytes kept = bytes;
    bytes.clear();
    bytes.mutablePage(3)[9] = 5;
    EXPECT_EQ(kept.page(3)[9], 3);
    EXPECT_EQ(bytes.page(3)[9], 5);
    EXPECT_TRUE(allZero(bytes.page(64)));
    EXPECT_EQ(bytes.page(64).size(), 100u);

    // A page given back for ones reads as ones; the copy that shared it keeps its bytes.
    CopyOnWriteBytes shared = bytes;
    bytes.mutablePage(5)[0] = 7;
    bytes.fillPageWithOnes(3);
    bytes.fillPageWithOnes(5);
    EXPECT_EQ(bytes.page(3)[9], 0xFF);
    EXPECT_EQ(bytes.page(5)[0], 0xFF);
    EXPECT_EQ(shared.page(3)[9], 5);
}

} // namespace
