#pragma once
// Asks the system, on a thread of its own, for the memory of a reservation ahead of the
// writes that fill it in order: the first touch of fresh memory (the system zeroes it, and a
// virtual machine's host may have to back it first) then overlaps the work that fills it. It
// only prefaults: no byte is read or written, so the memory's content is as it would be.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace OrvaneCascade {

class ReservePrefault {
public:
    // For the bytes from data on; the reservation must outlive this object.
    ReservePrefault(std::uint8_t* data, std::size_t bytes);
    // Stops after the step under way.
    ~ReservePrefault();
    ReservePrefault(const ReservePrefault&) = delete;
    ReservePrefault& operator=(const ReservePrefault&) = delete;

    // Prefault the bytes from begin up to end (at most the reservation's size). While begin
    // stays, each request goes on from where the last one has got to.
    void request(std::size_t begin, std::size_t end);

private:
    void run();

    std::uint8_t* const m_data;
    const std::size_t m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_begin = 0;
    std::size_t m_done = 0;
    std::size_t m_wanted = 0;
    bool m_stop = false;
    // Waiting for a request.
    bool m_idle = false;
    std::thread m_thread;
};

} // namespace OrvaneCascade
