#include "ReservePrefault.h"

#include <algorithm>
#include <system_error>

#include <sys/mman.h>

namespace OrvaneCascade {

namespace {

// A large page at a time, so that a stop waits for one step only.
constexpr std::size_t kStepBytes = std::size_t{2} << 20;

} // namespace

ReservePrefault::ReservePrefault(std::uint8_t* data, std::size_t bytes)
    : m_data(data), m_bytes(bytes)
{
    // A hint only: without a thread to be had, the writes fault the memory in themselves.
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
    }
}

ReservePrefault::~ReservePrefault()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReservePrefault::request(std::size_t begin, std::size_t end)
{
    end = std::min(end, m_bytes);
    {
        const std::lock_guard lock(m_mutex);
        if (begin != m_begin) {
            m_begin = begin;
            m_done = begin;
        } else if (end <= m_wanted) {
            return;
        }
        m_wanted = end;
        // A thread at work sees the new end after its step; one asleep is woken for a whole
        // step only, not for every page the writes take (each wake-up costs more than a page).
        if (!m_idle || m_wanted - m_done < kStepBytes)
            return;
    }
    m_changed.notify_all();
}

void ReservePrefault::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_idle = true;
        m_changed.wait(lock, [this] { return m_stop || m_done < m_wanted; });
        m_idle = false;
        if (m_stop)
            return;
        const std::size_t begin = m_begin;
        const std::size_t from = m_done;
        const std::size_t to = std::min(m_wanted, from + kStepBytes);
        lock.unlock();
        // A hint: a system without the call, or without the memory, leaves it to the writes.
        const bool done = ::madvise(m_data + from, to - from, MADV_POPULATE_WRITE) == 0;
        lock.lock();
        if (!done)
            return;
        // A request for another place while this step ran starts there.
        if (m_begin == begin)
            m_done = to;
    }
}

} // namespace OrvaneCascade
