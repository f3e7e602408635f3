#include "CopyOnWriteBytes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace OrvaneCascade {

namespace {

// The count is read relaxed; the fence orders this owner's writes after the reads that
// a released copy made on another thread before it let go.
template <typename Store>
bool ownsAlone(const std::shared_ptr<Store>& store)
{
    if (store.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

} // namespace

CopyOnWriteBytes::Store::Store(std::size_t bytes)
    : data(static_cast<std::uint8_t*>(std::calloc(bytes ? bytes : 1, 1))), size(bytes)
{
    if (!data)
        throw std::bad_alloc();
}

CopyOnWriteBytes::Store::Store(const Store& other)
    : data(static_cast<std::uint8_t*>(std::malloc(other.size ? other.size : 1))), size(other.size)
{
    if (!data)
        throw std::bad_alloc();
    std::memcpy(data, other.data, size);
}

CopyOnWriteBytes::Store::~Store()
{
    std::free(data);
}

CopyOnWriteBytes::CopyOnWriteBytes(std::size_t size) : m_store(std::make_shared<Store>(size)) {}

std::span<std::uint8_t> CopyOnWriteBytes::mutableBytes()
{
    if (!ownsAlone(m_store))
        m_store = std::make_shared<Store>(*m_store);
    return {m_store->data, m_store->size};
}

void CopyOnWriteBytes::fill(std::uint8_t value)
{
    // Zeros come from a fresh store: cheaper than writing every byte, and a shared store
    // is left to the others either way.
    if (value == 0) {
        m_store = std::make_shared<Store>(m_store->size);
        return;
    }
    if (!ownsAlone(m_store))
        m_store = std::make_shared<Store>(m_store->size);
    std::memset(m_store->data, value, m_store->size);
}

} // namespace OrvaneCascade
