#pragma once
// The threads a large content file is read and encoded on: how many to use, and one way to use them
// that keeps the order of the output. Every path falls back to the calling thread: a thread
// the system cannot make is done without, never a failure.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace OrvaneCascade::ContentFileThreads {

// The most threads used, whatever the machine.
inline constexpr unsigned kMaxThreads = 16;

// How many threads to use: as set by use(), else ZOZIRI_THREADS when it holds a number from 1
// (one thread, the single-thread path) to kMaxThreads, else the processor's cores up to it.
unsigned count() noexcept;
// For tests: n threads from now on; 0 goes back to the default.
void use(unsigned n) noexcept;

// How a large output is cut: about imageBytes of the image a slice, and the fewest slices
// worth the threads (a smaller output is written on the calling thread alone).
struct Slicing {
    std::uint64_t imageBytes;
    std::size_t fewestSlices;
};
inline constexpr Slicing kSlicing{std::uint64_t{1} << 16, 8};
Slicing slicing() noexcept;
// For tests: cut finer, so that small outputs take the threads too; kSlicing goes back.
void useSlicing(Slicing cut) noexcept;

// The smallest piece a large input is cut into for its threads: a file shorter than two of
// them is read on the calling thread alone.
inline constexpr std::uint64_t kPieceBytes = std::uint64_t{1} << 20;
std::uint64_t pieceBytes() noexcept;
// For tests: cut inputs finer, so that small files take the threads too; kPieceBytes goes back.
void usePieceBytes(std::uint64_t bytes) noexcept;

// How much of a stream (a pipe, a FIFO) is read ahead at a time, to be cut into pieces while
// the next block is read: two blocks are held at most.
inline constexpr std::size_t kStreamBlockBytes = std::size_t{8} << 20;
std::size_t streamBlockBytes() noexcept;
// For tests: smaller blocks, so that small streams take several; kStreamBlockBytes goes back.
void useStreamBlockBytes(std::size_t bytes) noexcept;

// Runs produce(worker, slot, item) for every item in [0, items) on up to threads threads (the
// calling thread is worker 0; the others are numbered from 1), and consume(slot, item) on the
// calling thread for each item in order, once it was produced. At most window items are
// produced ahead of the one consumed: slot, item % window, names the caller's buffer for it.
// The first exception either throws stops all that is not yet under way, and is thrown on
// once every thread has finished.
void runOrdered(std::size_t items, unsigned threads, std::size_t window,
                const std::function<void(unsigned worker, std::size_t slot, std::size_t item)>& produce,
                const std::function<void(std::size_t slot, std::size_t item)>& consume);

// Runs every item in [0, items) on up to threads threads (the calling thread is worker 0),
// each worker one item at a time through three steps: produce(worker, item), in parallel;
// place(worker, item), one item at a time and in item order, once every item before it was
// placed; deliver(worker, item), in parallel again. What place decides (where the item's
// output goes) is thus known to deliver without waiting for the deliveries before it. The
// first exception any step throws stops all that is not yet under way, and is thrown on once
// every thread has finished.
using PlacedStep = std::function<void(unsigned worker, std::size_t item)>;
void runPlaced(std::size_t items, unsigned threads, const PlacedStep& produce, const PlacedStep& place,
               const PlacedStep& deliver);

} // namespace OrvaneCascade::ContentFileThreads
