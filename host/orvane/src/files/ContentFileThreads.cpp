#include "ContentFileThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneCascade::ContentFileThreads {

namespace {

std::atomic<unsigned> g_chosen{0};
std::atomic<std::uint64_t> g_sliceBytes{kSlicing.imageBytes};
std::atomic<std::size_t> g_fewestSlices{kSlicing.fewestSlices};
std::atomic<std::uint64_t> g_pieceBytes{kPieceBytes};
std::atomic<std::size_t> g_streamBlockBytes{kStreamBlockBytes};

unsigned fromEnvironment() noexcept
{
    const char* text = std::getenv("ZOZIRI_THREADS");
    if (!text || *text == '\0')
        return 0;
    char* end = nullptr;
    const unsigned long n = std::strtoul(text, &end, 10);
    return *end == '\0' && n >= 1 && n <= kMaxThreads ? static_cast<unsigned>(n) : 0;
}

// The state the threads of one runOrdered share, under its mutex.
class OrderedRun {
public:
    OrderedRun(std::size_t items, std::size_t window,
               const std::function<void(unsigned, std::size_t, std::size_t)>& produce)
        : m_items(items), m_window(window), m_done(window, false), m_produce(produce)
    {
    }

    // A worker thread: items as the window lets it, until all are taken or the run stops.
    void work(unsigned worker)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || m_next >= m_items || m_next < m_consumed + m_window; });
            const std::optional<std::size_t> item = claim();
            if (!item)
                return;
            produceUnlocked(lock, worker, *item);
        }
    }

    // The calling thread: waits for each item in order, producing what it can meanwhile.
    template <typename Consume>
    void consumeAll(const Consume& consume)
    {
        std::unique_lock lock(m_mutex);
        for (std::size_t item = 0; item < m_items && !m_stop; ++item) {
            while (!m_stop && !m_done[item % m_window]) {
                if (const std::optional<std::size_t> own = claim())
                    produceUnlocked(lock, 0, *own);
                else
                    m_changed.wait(lock);
            }
            if (m_stop)
                break;
            lock.unlock();
            try {
                consume(item % m_window, item);
            } catch (...) {
                lock.lock();
                fail();
                break;
            }
            lock.lock();
            m_done[item % m_window] = false;
            ++m_consumed;
            m_changed.notify_all();
        }
        stop();
    }

    void stop()
    {
        m_stop = true;
        m_changed.notify_all();
    }
    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    std::optional<std::size_t> claim() noexcept
    {
        if (m_stop || m_next >= m_items || m_next >= m_consumed + m_window)
            return std::nullopt;
        return m_next++;
    }
    void produceUnlocked(std::unique_lock<std::mutex>& lock, unsigned worker, std::size_t item)
    {
        lock.unlock();
        try {
            m_produce(worker, item % m_window, item);
        } catch (...) {
            lock.lock();
            fail();
            return;
        }
        lock.lock();
        m_done[item % m_window] = true;
        m_changed.notify_all();
    }
    void fail()
    {
        if (!m_failure)
            m_failure = std::current_exception();
        stop();
    }

    const std::size_t m_items;
    const std::size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0;
    std::size_t m_consumed = 0;
    std::vector<bool> m_done;
    bool m_stop = false;
    std::exception_ptr m_failure;
    const std::function<void(unsigned, std::size_t, std::size_t)>& m_produce;
};

// The state the threads of one runPlaced share, under its mutex.
class PlacedRun {
public:
    PlacedRun(std::size_t items, const PlacedStep& produce, const PlacedStep& place, const PlacedStep& deliver)
        : m_items(items), m_produce(produce), m_place(place), m_deliver(deliver)
    {
    }

    void work(unsigned worker)
    {
        for (;;) {
            const std::size_t item = m_next.fetch_add(1, std::memory_order_relaxed);
            if (item >= m_items || stopped() || !step(m_produce, worker, item) || !awaitTurn(item))
                return;
            const bool placed = step(m_place, worker, item);
            {
                const std::lock_guard lock(m_mutex);
                ++m_placed;
            }
            m_changed.notify_all();
            if (!placed || !step(m_deliver, worker, item))
                return;
        }
    }

    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    bool stopped() const noexcept { return m_stop.load(std::memory_order_relaxed); }

    // Waits until every item before this one was placed; false when the run stopped meanwhile.
    bool awaitTurn(std::size_t item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_placed == item || m_stop; });
        return !m_stop;
    }

    bool step(const PlacedStep& fn, unsigned worker, std::size_t item)
    {
        try {
            fn(worker, item);
            return true;
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                m_stop = true;
            }
            m_changed.notify_all();
            return false;
        }
    }

    const std::size_t m_items;
    const PlacedStep& m_produce;
    const PlacedStep& m_place;
    const PlacedStep& m_deliver;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_placed = 0;
    std::exception_ptr m_failure;
};

} // namespace

unsigned count() noexcept
{
    if (const unsigned chosen = g_chosen.load(std::memory_order_relaxed))
        return chosen;
    static const unsigned kDefault = [] {
        if (const unsigned set = fromEnvironment())
            return set;
        return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    }();
    return kDefault;
}

void use(unsigned n) noexcept
{
    g_chosen.store(std::min(n, kMaxThreads), std::memory_order_relaxed);
}

Slicing slicing() noexcept
{
    return {g_sliceBytes.load(std::memory_order_relaxed), g_fewestSlices.load(std::memory_order_relaxed)};
}

void useSlicing(Slicing cut) noexcept
{
    g_sliceBytes.store(std::max<std::uint64_t>(cut.imageBytes, 1), std::memory_order_relaxed);
    g_fewestSlices.store(std::max<std::size_t>(cut.fewestSlices, 1), std::memory_order_relaxed);
}

std::uint64_t pieceBytes() noexcept
{
    return g_pieceBytes.load(std::memory_order_relaxed);
}

void usePieceBytes(std::uint64_t bytes) noexcept
{
    g_pieceBytes.store(std::max<std::uint64_t>(bytes, 1), std::memory_order_relaxed);
}

std::size_t streamBlockBytes() noexcept
{
    return g_streamBlockBytes.load(std::memory_order_relaxed);
}

void useStreamBlockBytes(std::size_t bytes) noexcept
{
    g_streamBlockBytes.store(std::max<std::size_t>(bytes, 1), std::memory_order_relaxed);
}

void runOrdered(std::size_t items, unsigned threads, std::size_t window,
                const std::function<void(unsigned worker, std::size_t slot, std::size_t item)>& produce,
                const std::function<void(std::size_t slot, std::size_t item)>& consume)
{
    OrderedRun run(items, std::max<std::size_t>(window, 1), produce);
    std::vector<std::thread> workers;
    for (unsigned worker = 1; worker < threads; ++worker) {
        try {
            workers.emplace_back([&run, worker] { run.work(worker); });
        } catch (...) {
            // No thread to be had (a limit, no memory for its stack): the ones there do it all.
            break;
        }
    }
    run.consumeAll(consume);
    for (std::thread& worker : workers)
        worker.join();
    run.rethrow();
}

void runPlaced(std::size_t items, unsigned threads, const PlacedStep& produce, const PlacedStep& place,
               const PlacedStep& deliver)
{
    PlacedRun run(items, produce, place, deliver);
    std::vector<std::thread> workers;
    for (unsigned worker = 1; worker < threads && worker < items; ++worker) {
        try {
            workers.emplace_back([&run, worker] { run.work(worker); });
        } catch (...) {
            // No thread to be had: the ones there do it all.
            break;
        }
    }
    run.work(0);
    for (std::thread& worker : workers)
        worker.join();
    run.rethrow();
}

} // namespace OrvaneCascade::ContentFileThreads
