#pragma once
// Writes a large output's buffers on a thread of its own, one buffer at a time, while the
// next one is being encoded: the system's copy of the text into its cache then costs no
// time of the encoding. Without a thread to be had, each buffer is written as it comes. The order of the buffers is kept; the first failure is kept too and
// stops every later write.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace OrvaneCascade {

class ContentFileWriteBehind {
public:
    // out(data, size) writes one buffer and returns 0, or the errno of its failure.
    explicit ContentFileWriteBehind(std::function<int(const char*, std::size_t)> out);
    // Waits for the buffer in hand, if any.
    ~ContentFileWriteBehind();
    ContentFileWriteBehind(const ContentFileWriteBehind&) = delete;
    ContentFileWriteBehind& operator=(const ContentFileWriteBehind&) = delete;

    // Waits for the buffer before, then hands this one over, unless a write failed: data
    // must stay as it is until the next call of either. The errno of the first failure, or 0.
    int write(const char* data, std::size_t size);
    // Waits for the buffer in hand; the errno of the first failure, or 0.
    int wait();

private:
    void run();

    std::function<int(const char*, std::size_t)> m_out;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_pending = false;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};

} // namespace OrvaneCascade
