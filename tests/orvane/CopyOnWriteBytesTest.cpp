// The paged copy-on-write buffer under the bit image: copies share every page, and a write
// copies the one page it changes, never the others.

#include "CopyOnWriteBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// Equal bytes are equal whatever the sharing or the page size; one byte anywhere tells them apart.
TEST(CopyOnWriteBytes, BuffersAreEqualByTheirBytesAlone)
{
    CopyOnWriteBytes original(2500, 1000);
    original.mutablePage(1)[10] = 0x5A;
    const CopyOnWriteBytes shared = original;
    CopyOnWriteBytes rewritten(2500, 1000);
    rewritten.mutablePage(1)[10] = 0x5A;
    rewritten.mutablePage(2)[0] = 0;  // a page of its own, still all zeros
    CopyOnWriteBytes otherPages(2500, 700);
    otherPages.mutablePage(1)[310] = 0x5A;
    EXPECT_TRUE(original == shared);
    EXPECT_TRUE(original == rewritten);
    EXPECT_TRUE(original == otherPages);
    EXPECT_TRUE(otherPages == original);

    for (const std::size_t at : {std::size_t{0}, std::size_t{1010}, std::size_t{2499}}) {
        CopyOnWriteBytes changed = original;
        changed.mutablePage(at / 1000)[at % 1000] ^= 1;
        EXPECT_FALSE(changed == original) << "byte " << at;
        EXPECT_FALSE(otherPages == changed) << "byte " << at;
    }
    EXPECT_FALSE(CopyOnWriteBytes(2500, 1000) == CopyOnWriteBytes(2501, 1000));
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
// Small buffers take their pages from the heap, large ones from one reserve: both are kept.
TEST(CopyOnWriteBytes, TakenPagesKeepTheirBytesWhateverTheBufferWritesAfter)
{
    for (const std::size_t size : {std::size_t{3} * CopyOnWriteBytes::kMaxPageBytes, std::size_t{4} << 20}) {
        CopyOnWriteBytes bytes(size);
        const CopyOnWriteBytes::TakenPage never = bytes.takePage(0);
        EXPECT_EQ(never.bytes, 0u) << "a page never written costs nothing to keep";
        bytes.mutablePage(0)[0] = 1;
        const CopyOnWriteBytes::TakenPage first = bytes.takePage(0);
        EXPECT_EQ(first.bytes, CopyOnWriteBytes::kMaxPageBytes);
        bytes.givePage(0, never);
        EXPECT_EQ(bytes.page(0)[0], 0);
        // The page given back as never written must not take the place the kept page has.
        bytes.mutablePage(0)[0] = 2;
        EXPECT_EQ(first.data.get()[0], 1) << size;
        bytes.givePage(0, first);
        EXPECT_EQ(bytes.page(0)[0], 1);
        bytes.mutablePage(0)[0] = 3;
        EXPECT_EQ(first.data.get()[0], 1) << "a page given back is shared until written";
        bytes.fillPageWithZeros(1);
        EXPECT_TRUE(allZero(bytes.page(1)));
        EXPECT_EQ(bytes.takePage(1).bytes, 0u);
        bytes.mutablePage(1)[5] = 9;
        EXPECT_EQ(bytes.page(1)[5], 9);
        EXPECT_TRUE(allZero(bytes.page(2)));
    }
}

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

// Buffers that share one reservation each take a slice of it once: the first to write a page
// takes it, the other gets memory of its own there; a page moved from one to the other keeps
// its place in the reservation, and outlives the buffer that wrote it.
TEST(CopyOnWriteBytes, BuffersSharingAReserveTakeEachSliceOnce)
{
    constexpr std::size_t kPage = CopyOnWriteBytes::kMaxPageBytes;
    CopyOnWriteBytes whole(64 * kPage + 100);
    {
        CopyOnWriteBytes part(64 * kPage + 100);
        part.shareReserveWith(whole);
        whole.mutablePage(3)[9] = 1;
        part.mutablePage(3)[9] = 2;
        part.mutablePage(5)[0] = 6;
        EXPECT_EQ(whole.page(3)[9], 1);
        EXPECT_EQ(part.page(3)[9], 2);
        const std::uint8_t* const written = part.page(5).data();
        EXPECT_EQ(written - 5 * kPage, whole.page(3).data() - 3 * kPage);
        whole.givePage(5, part.takePage(5));
        EXPECT_EQ(whole.page(5).data(), written);
    }
    whole.mutablePage(7)[0] = 8;
    EXPECT_EQ(whole.page(3)[9], 1);
    EXPECT_EQ(whole.page(5)[0], 6);
    EXPECT_EQ(whole.page(7)[0], 8);
    // Buffers of other shapes do not share.
    CopyOnWriteBytes other(32 * kPage);
    other.shareReserveWith(whole);
    other.mutablePage(3)[9] = 4;
    EXPECT_EQ(whole.page(3)[9], 1);
}

// Which system pages of [begin, begin + bytes) are in memory.
std::vector<unsigned char> residency(const std::uint8_t* begin, std::size_t bytes)
{
    const auto system = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + system - 1) / system);
    EXPECT_EQ(::mincore(const_cast<std::uint8_t*>(begin), bytes, resident.data()), 0);
    return resident;
}

bool allResident(const std::uint8_t* begin, std::size_t bytes)
{
    const std::vector<unsigned char> resident = residency(begin, bytes);
    return std::all_of(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; });
}

bool noneResident(const std::uint8_t* begin, std::size_t bytes)
{
    const std::vector<unsigned char> resident = residency(begin, bytes);
    return std::none_of(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; });
}

// Pages written in order get the memory ahead of them before they are written, and nothing
// before the place where the writing started: a file over the upper half of a RAM costs the
// upper half.
TEST(CopyOnWriteBytes, PagesWrittenInOrderHaveOnlyTheMemoryAheadPrefaulted)
{
    constexpr std::size_t kPage = CopyOnWriteBytes::kMaxPageBytes;
    constexpr std::size_t kPages = 512;
    constexpr std::size_t kFirst = 300;
    CopyOnWriteBytes bytes(kPages * kPage);
    for (std::size_t index = kFirst; index < kFirst + 8; ++index)
        bytes.mutablePage(index)[0] = 1;
    const std::uint8_t* const reserve = bytes.page(kFirst).data() - kFirst * kPage;
    const std::uint8_t* const ahead = reserve + (kFirst + 8) * kPage;
    const std::size_t aheadBytes = 64 * kPage;
    // The system may lack the call; then nothing is prefaulted and nothing is to be seen.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!allResident(ahead, aheadBytes) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!allResident(ahead, aheadBytes))
        GTEST_SKIP() << "this system does not prefault on request";
    // The system may back the first write with a large page reaching down to its boundary.
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    EXPECT_TRUE(noneResident(reserve, kFirst * kPage / kLargePage * kLargePage));
    EXPECT_TRUE(allZero(bytes.page(kFirst + 8)));
    // Edits here and there, after a clear, prefault nothing: a while later no page between
    // them has memory beyond the large pages that they lie in.
    bytes.clear();
    for (const std::size_t index : {100u, 40u, 200u, 150u, 5u, 7u})
        bytes.mutablePage(index)[1] = 2;
    const std::uint8_t* const fresh = bytes.page(5).data() - 5 * kPage;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(noneResident(fresh + kLargePage * 2, kLargePage));
}

} // namespace
