#include "ContentFileWriteBehind.h"

#include <system_error>
#include <utility>

namespace OrvaneCascade {

ContentFileWriteBehind::ContentFileWriteBehind(std::function<int(const char*, std::size_t)> out)
    : m_out(std::move(out))
{
    // Where the system gives no thread (a process limit, too little memory), each buffer is
    // written on the calling thread as it is handed over.
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
    }
}

ContentFileWriteBehind::~ContentFileWriteBehind()
{
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending; });
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

int ContentFileWriteBehind::write(const char* data, std::size_t size)
{
    if (!m_thread.joinable()) {
        if (m_error == 0)
            m_error = m_out(data, size);
        return m_error;
    }
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending; });
        if (m_error != 0)
            return m_error;
        m_data = data;
        m_size = size;
        m_pending = true;
    }
    m_changed.notify_all();
    return 0;
}

int ContentFileWriteBehind::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
    return m_error;
}

void ContentFileWriteBehind::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stop; });
        if (!m_pending)
            return;
        const char* const data = m_data;
        const std::size_t size = m_size;
        lock.unlock();
        const int error = m_out(data, size);
        lock.lock();
        m_error = error;
        m_pending = false;
        m_changed.notify_all();
    }
}

} // namespace OrvaneCascade
