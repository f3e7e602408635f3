// The ordered work behind a large output's encoding: every item consumed once, in order, with
// what its producer left in its slot; no more than the window produced ahead; every item
// placed once, in order, after it was produced and before it is delivered; the first fault of
// any side thrown on, with no thread left hanging.

#include "ContentFileThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ContentFileTest {
namespace {

namespace Threads = OrvaneCascade::ContentFileThreads;

// Runs 200 items through a window of 3 slots, so every slot is reused many times, with one thread,
// with fewer threads than slots and with more.
TEST(ContentFileThreads, ItemsAreConsumedInOrderWithinTheWindow)
{
    constexpr std::size_t kItems = 200;
    constexpr std::size_t kWindow = 3;
    for (const unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // One entry per place in the window: a slot number of 3 or more would fall outside this
        // vector.
        std::vector<std::size_t> slots(kWindow);
        std::vector<std::size_t> consumed;
        // Items produced and not yet consumed. Producers raise it on their own threads, hence the
        // atomics; mostAhead keeps the highest value seen.
        std::atomic<std::size_t> ahead{0};
        std::atomic<std::size_t> mostAhead{0};
        Threads::runOrdered(
            kItems, threads, kWindow,
            [&](unsigned worker, std::size_t slot, std::size_t item) {
                EXPECT_LT(worker, threads);
                // The value differs for every item and is never 0 (item 0 gives 1, item 1 gives
                // 4), so a slot refilled too early or never filled shows up in the consumer's
                // check.
                slots[slot] = 3 * item + 1;
                const std::size_t now = ++ahead;
                // Raises mostAhead to now unless it is already as high. When another thread
                // changes it first, compare_exchange_weak reloads most and the condition is tested
                // again, so a higher value is never overwritten by a lower one.
                for (std::size_t most = mostAhead; now > most && !mostAhead.compare_exchange_weak(most, now);)
                    ;
            },
            [&](std::size_t slot, std::size_t item) {
                // A slow consumer now and then: the producers run ahead as far as the window lets them.
                if (item % 10 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                EXPECT_EQ(slots[slot], 3 * item + 1);
                // This vector has no lock, so the consumer's calls must not overlap.
                consumed.push_back(item);
                // The count drops while the consumer still holds the slot. Dropping it after the
                // slot was free again could let the count pass the window in a correct run.
                --ahead;
            });
        ASSERT_EQ(consumed.size(), kItems);
        for (std::size_t i = 0; i < kItems; ++i)
            EXPECT_EQ(consumed[i], i);
        EXPECT_LE(mostAhead.load(), kWindow);
    }
}

// The two faults have unrelated types, runtime_error from the producer and length_error from the
// consumer, so neither expectation can be met by the other side's exception.
TEST(ContentFileThreads, TheFirstFaultOfEitherSideIsThrownOn)
{
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::size_t lastConsumed = 0;
        EXPECT_THROW(Threads::runOrdered(
                         100, threads, 8,
                         [](unsigned, std::size_t, std::size_t item) {
                             if (item == 37)
                                 throw std::runtime_error("produce");
                         },
                         [&](std::size_t, std::size_t item) { lastConsumed = item; }),
                     std::runtime_error);
        // Item 37 never gets produced, so in-order consumption can reach item 36 at most. It may
        // stop earlier, as the fault need not wait for the items before it to be consumed.
        EXPECT_LT(lastConsumed, 37u);
        EXPECT_THROW(Threads::runOrdered(
                         100, threads, 8, [](unsigned, std::size_t, std::size_t) {},
                         [](std::size_t, std::size_t item) {
                             if (item == 5)
                                 throw std::length_error("consume");
                         }),
                     std::length_error);
    }
}

// Follows each item through the states 0, 1, 2 and 3 for untouched, produced, placed and
// delivered. Each step swaps in its own number and checks the one it finds, so a step that is
// skipped, repeated or too early fails at that item.
TEST(ContentFileThreads, ItemsArePlacedInOrderBetweenTheirProductionAndDelivery)
{
    constexpr std::size_t kItems = 300;
    for (const unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // Atomics can be neither copied nor moved, so the vector is built at its full size and
        // never grows.
        std::vector<std::atomic<int>> stage(kItems);
        std::vector<std::size_t> placed;
        Threads::runPlaced(
            kItems, threads,
            [&](unsigned worker, std::size_t item) {
                EXPECT_LT(worker, threads);
                // Uneven work, so that later items are often ready before earlier ones.
                if (item % 7 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                EXPECT_EQ(stage[item].exchange(1), 0);
            },
            [&](unsigned, std::size_t item) {
                EXPECT_EQ(stage[item].exchange(2), 1);
                // Placing may happen on any worker, yet this vector has no lock: the calls must
                // follow one another, which is also what keeps the order.
                placed.push_back(item);
            },
            [&](unsigned, std::size_t item) { EXPECT_EQ(stage[item].exchange(3), 2); });
        ASSERT_EQ(placed.size(), kItems);
        for (std::size_t i = 0; i < kItems; ++i) {
            EXPECT_EQ(placed[i], i);
            EXPECT_EQ(stage[i].load(), 3);
        }
    }
}

TEST(ContentFileThreads, TheFirstFaultOfAnyPlacedStepIsThrownOn)
{
    // Builds a step that throws at one chosen item and does nothing at the others. The item is
    // captured by value, since the step outlives this call.
    const auto faultAt = [](std::size_t item) {
        return [item](unsigned, std::size_t at) {
            if (at == item)
                throw std::runtime_error("fault");
        };
    };
    const Threads::PlacedStep nothing = [](unsigned, std::size_t) {};
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // Atomic because the placing step can run on different workers.
        std::atomic<std::size_t> lastPlaced{0};
        const Threads::PlacedStep place = [&](unsigned, std::size_t item) { lastPlaced = item; };
        EXPECT_THROW(Threads::runPlaced(100, threads, faultAt(37), place, nothing), std::runtime_error);
        // Placing goes in item order and item 37 is never produced, so nothing from 37 on may be
        // placed, even if a later item was ready.
        EXPECT_LT(lastPlaced.load(), 37u);
        EXPECT_THROW(Threads::runPlaced(100, threads, nothing, faultAt(5), nothing), std::runtime_error);
        // Here the fault comes in the last step, after item 60 has been both produced and placed.
        EXPECT_THROW(Threads::runPlaced(100, threads, nothing, nothing, faultAt(60)), std::runtime_error);
    }
}

} // namespace
} // namespace ContentFileTest
