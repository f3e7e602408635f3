#include "CopyOnWriteBytes.h"

#include "ReservePrefault.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>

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

// Buffers from the size of a large page on take their pages from one reserve.
constexpr std::size_t kReserveFromBytes = std::size_t{2} << 20;
// A file read in order writes pages in order; edits here and there do not, and prefault
// nothing. Ahead of a run, as much as the writes take in a few milliseconds.
constexpr std::size_t kRunPagesToPrefault = 4;
constexpr std::size_t kPrefaultAheadBytes = std::size_t{8} << 20;

// Set while the calling thread fills a part of a buffer (fillPartsOnThisThread).
thread_local bool t_fillingParts = false;

// Owns a reservation of address space for a buffer's pages, memory only where written, and
// hands out each of its slices once: to whichever of the buffers that share it asks first.
struct ReserveOwner {
    std::size_t bytes;
    std::unique_ptr<std::atomic<bool>[]> claimed;
    void operator()(std::uint8_t* data) const noexcept { ::munmap(data, bytes); }
};

std::shared_ptr<std::uint8_t> reserveBytes(std::size_t bytes, std::size_t slices)
{
    auto claimed = std::make_unique<std::atomic<bool>[]>(slices);
    void* const data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    // A hint that may fail.
    if (!t_fillingParts)
        ::madvise(data, bytes, MADV_HUGEPAGE);
    return {static_cast<std::uint8_t*>(data), ReserveOwner{bytes, std::move(claimed)}};
}

// True for the first call for the slice.
bool claimSlice(const std::shared_ptr<std::uint8_t>& reserve, std::size_t slice) noexcept
{
    return !std::get_deleter<ReserveOwner>(reserve)->claimed[slice].exchange(true, std::memory_order_relaxed);
}

// Pages that many share and none ever owns alone (they are held here too), so that a write
// to one copies it.
const std::shared_ptr<std::uint8_t>& sharedOnes()
{
    static const std::shared_ptr<std::uint8_t> ones = [] {
        std::shared_ptr<std::uint8_t> page = allocatePage(std::malloc(CopyOnWriteBytes::kMaxPageBytes));
        std::memset(page.get(), 0xFF, CopyOnWriteBytes::kMaxPageBytes);
        return page;
    }();
    return ones;
}

const std::shared_ptr<std::uint8_t>& sharedZeros()
{
    // Never written through: a write copies it first, as it copies every shared page.
    static const std::shared_ptr<std::uint8_t> zeros(const_cast<std::uint8_t*>(kZeros), [](std::uint8_t*) {});
    return zeros;
}

} // namespace

CopyOnWriteBytes::CopyOnWriteBytes(const CopyOnWriteBytes& other)
    : m_pages(other.m_pages), m_size(other.m_size), m_pageBytes(other.m_pageBytes)
{
}

CopyOnWriteBytes& CopyOnWriteBytes::operator=(const CopyOnWriteBytes& other)
{
    if (this != &other) {
        m_pages = other.m_pages;
        m_size = other.m_size;
        m_pageBytes = other.m_pageBytes;
        releaseReserve();
    }
    return *this;
}

CopyOnWriteBytes::~CopyOnWriteBytes() = default;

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

bool operator==(const CopyOnWriteBytes& a, const CopyOnWriteBytes& b) noexcept
{
    if (a.m_size != b.m_size)
        return false;
    // Runs that lie in one page of each, so that buffers of other page sizes compare too.
    for (std::size_t offset = 0; offset < a.m_size;) {
        const std::span<const std::uint8_t> inA = a.page(offset / a.m_pageBytes).subspan(offset % a.m_pageBytes);
        const std::span<const std::uint8_t> inB = b.page(offset / b.m_pageBytes).subspan(offset % b.m_pageBytes);
        const std::size_t run = std::min(inA.size(), inB.size());
        if (inA.data() != inB.data() && !std::equal(inA.begin(), inA.begin() + static_cast<std::ptrdiff_t>(run), inB.begin()))
            return false;
        offset += run;
    }
    return true;
}

std::span<std::uint8_t> CopyOnWriteBytes::mutablePage(std::size_t index)
{
    std::shared_ptr<std::uint8_t>& page = m_pages[index];
    const std::size_t bytes = pageSize(index);
    if (!page && m_size < kReserveFromBytes) {
        page = allocatePage(std::calloc(bytes, 1));
    } else if (!page) {
        if (!m_reserve)
            m_reserve = reserveBytes(m_size, m_pages.size());
        if (claimSlice(m_reserve, index)) {
            // Its own count of sharers, as every page has; the reserve lives while any slice does.
            page = {m_reserve.get() + index * m_pageBytes, [reserve = m_reserve](std::uint8_t*) {}};
            takenFromReserve(index);
        } else {
            // Another buffer sharing the reserve took the slice first.
            page = allocatePage(std::calloc(bytes, 1));
        }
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
    // Its slices may have been written: the next write takes a fresh reserve.
    releaseReserve();
}

void CopyOnWriteBytes::releaseReserve() noexcept
{
    m_prefault.reset();
    m_reserve.reset();
    m_runStart = 0;
    m_nextInRun = 0;
}

void CopyOnWriteBytes::takenFromReserve(std::size_t index)
{
    if (index != m_nextInRun)
        m_runStart = index;
    m_nextInRun = index + 1;
    if (t_fillingParts) {
        // The part's filler writes the page soon all over: its memory comes in one call, and
        // writable. Read first, fresh memory would map the system's shared zero page, and the
        // write after it then stops every other thread of the process to flush that mapping.
        ::madvise(m_reserve.get() + index * m_pageBytes, pageSize(index), MADV_POPULATE_WRITE);
        return;
    }
    if (m_nextInRun - m_runStart < kRunPagesToPrefault)
        return;
    if (!m_prefault)
        m_prefault = std::make_unique<ReservePrefault>(m_reserve.get(), m_size);
    // From the run's start, which its own writes have mostly touched already.
    m_prefault->request(m_runStart * m_pageBytes, m_nextInRun * m_pageBytes + kPrefaultAheadBytes);
}

void CopyOnWriteBytes::fillPartsOnThisThread(bool on) noexcept
{
    t_fillingParts = on;
}

void CopyOnWriteBytes::shareReserveWith(CopyOnWriteBytes& other)
{
    if (m_size != other.m_size || m_pageBytes != other.m_pageBytes || m_size < kReserveFromBytes)
        return;
    if (!other.m_reserve)
        other.m_reserve = reserveBytes(other.m_size, other.m_pages.size());
    m_reserve = other.m_reserve;
}

void CopyOnWriteBytes::fillPageWithOnes(std::size_t index)
{
    replacePage(index, sharedOnes());
}

void CopyOnWriteBytes::fillPageWithZeros(std::size_t index)
{
    replacePage(index, sharedZeros());
}

bool CopyOnWriteBytes::sharePage(std::size_t index, std::size_t source)
{
    if (pageSize(index) != pageSize(source))
        return false;
    if (index != source)
        replacePage(index, m_pages[source]);
    return true;
}

CopyOnWriteBytes::TakenPage CopyOnWriteBytes::takePage(std::size_t index) const
{
    const std::shared_ptr<std::uint8_t>& page = m_pages[index];
    const bool costsNothing = !page || page == sharedOnes() || page == sharedZeros();
    return TakenPage{page, costsNothing ? 0 : pageSize(index)};
}

void CopyOnWriteBytes::givePage(std::size_t index, TakenPage page)
{
    // A page left empty would take its slice of the reserve again at its next write, while
    // the slice may still be kept elsewhere: it becomes the shared zeros instead.
    replacePage(index, page.data ? std::move(page.data) : sharedZeros());
}

void CopyOnWriteBytes::replacePage(std::size_t index, std::shared_ptr<std::uint8_t> replacement)
{
    std::shared_ptr<std::uint8_t>& page = m_pages[index];
    // A slice of the reserve that no copy shares goes back to the system: the reserve itself
    // lives on for the other pages.
    if (page && m_reserve && page.get() >= m_reserve.get() && page.get() < m_reserve.get() + m_size && ownsAlone(page))
        ::madvise(page.get(), pageSize(index), MADV_DONTNEED);
    page = std::move(replacement);
}

void CopyOnWriteBytes::swap(CopyOnWriteBytes& other) noexcept
{
    m_pages.swap(other.m_pages);
    std::swap(m_size, other.m_size);
    std::swap(m_pageBytes, other.m_pageBytes);
    m_reserve.swap(other.m_reserve);
    m_prefault.swap(other.m_prefault);
    std::swap(m_runStart, other.m_runStart);
    std::swap(m_nextInRun, other.m_nextInRun);
}

} // namespace OrvaneCascade
