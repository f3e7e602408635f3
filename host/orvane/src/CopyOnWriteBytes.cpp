#include "CopyOnWriteBytes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace OrvaneCascade {

namespace {

// What every page never written reads; in zeroed memory that the system maps on first read.
alignas(64) const std::uint8_t kZeros[CopyOnWriteBytes::kMaxPageBytes] = {};

// The count is read relaxed; the fence orders this owner's writes after the reads that
// a released copy made on another thread before it let go.
bool ownsAlone(const std::shared_ptr<std::uint8_t>& page)
{
    if (page.use_count() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

std::shared_ptr<std::uint8_t> allocatePage(void* data)
{
    if (!data)
        throw std::bad_alloc();
    return {static_cast<std::uint8_t*>(data), std::free};
}

} // namespace

CopyOnWriteBytes::CopyOnWriteBytes(std::size_t size, std::size_t pageBytes)
    : m_pages((size + pageBytes - 1) / (pageBytes ? pageBytes : 1)), m_size(size), m_pageBytes(pageBytes)
{
    if (pageBytes == 0 || pageBytes > kMaxPageBytes)
        throw std::invalid_argument("EXCEPTION: Page size outside 1..64 KiB!");
}

std::span<const std::uint8_t> CopyOnWriteBytes::page(std::size_t index) const noexcept
{
    const std::uint8_t* data = m_pages[index] ? m_pages[index].get() : kZeros;
    return {data, pageSize(index)};
}

std::span<std::uint8_t> CopyOnWriteBytes::mutablePage(std::size_t index)
{
    std::shared_ptr<std::uint8_t>& page = m_pages[index];
    const std::size_t bytes = pageSize(index);
    if (!page) {
        page = allocatePage(std::calloc(bytes, 1));
    } else if (!ownsAlone(page)) {
        std::shared_ptr<std::uint8_t> copy = allocatePage(std::malloc(bytes));
        std::memcpy(copy.get(), page.get(), bytes);
        page = std::move(copy);
    }
    return {page.get(), bytes};
}

void CopyOnWriteBytes::clear() noexcept
{
    for (std::shared_ptr<std::uint8_t>& page : m_pages)
        page.reset();
}

void CopyOnWriteBytes::fillPageWithOnes(std::size_t index)
{
    // Held here as well, so that no page ever owns it alone and a write to one copies it.
    static const std::shared_ptr<std::uint8_t> ones = [] {
        std::shared_ptr<std::uint8_t> page = allocatePage(std::malloc(kMaxPageBytes));
        std::memset(page.get(), 0xFF, kMaxPageBytes);
        return page;
    }();
    m_pages[index] = ones;
}

void CopyOnWriteBytes::swap(CopyOnWriteBytes& other) noexcept
{
    m_pages.swap(other.m_pages);
    std::swap(m_size, other.m_size);
    std::swap(m_pageBytes, other.m_pageBytes);
}

} // namespace OrvaneCascade
