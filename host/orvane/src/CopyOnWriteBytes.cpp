#include "CopyOnWriteBytes.h"

#include <algorithm>
#include <atomic>

namespace OrvaneCascade {

namespace {

// The count is read relaxed; the fence orders this owner's writes after the reads that
// a released copy made on another thread before it let go.
bool ownsAlone(const std::shared_ptr<std::vector<std::uint8_t>>& store)
{
    if (store.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

} // namespace

CopyOnWriteBytes::CopyOnWriteBytes(std::size_t size) : m_store(std::make_shared<std::vector<std::uint8_t>>(size, 0))
{
}

std::span<std::uint8_t> CopyOnWriteBytes::mutableBytes()
{
    if (!ownsAlone(m_store))
        m_store = std::make_shared<std::vector<std::uint8_t>>(*m_store);
    return *m_store;
}

void CopyOnWriteBytes::fill(std::uint8_t value)
{
    if (ownsAlone(m_store))
        std::fill(m_store->begin(), m_store->end(), value);
    else
        m_store = std::make_shared<std::vector<std::uint8_t>>(m_store->size(), value);
}

} // namespace OrvaneCascade
