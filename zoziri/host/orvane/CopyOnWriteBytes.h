#pragma once
// A byte buffer in pages whose copies share each page until one of them changes it: copying
// and assigning cost one reference per page, and the first write to a shared page copies
// that page alone. A page never written is no memory at all and reads as zeros. Reads never
// copy and take no lock. Like a std::vector, one object is not for several threads at once;
// copies that share pages may live on different threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace OrvaneCascade {

class ReservePrefault;

class CopyOnWriteBytes {
public:
    static constexpr std::size_t kMaxPageBytes = std::size_t{1} << 16;

    // A page taken out of a buffer to be kept: it shares the page until the buffer writes it.
    struct TakenPage {
        std::shared_ptr<std::uint8_t> data;  // null for a page never written
        // What keeping it costs once the buffer has written its own: nothing for a page never
        // written or one of the shared pages of zeros or ones. Pages shared with each other
        // (a constant fill's) each tell the whole page.
        std::size_t bytes = 0;
    };

    // size zero bytes in pages of pageBytes (1 ... kMaxPageBytes); the last page may be shorter.
    explicit CopyOnWriteBytes(std::size_t size = 0, std::size_t pageBytes = kMaxPageBytes);
    // A copy shares the pages, not the reserve they came from. Declared so that a move shares
    // as a copy does and never leaves an object without its pages.
    CopyOnWriteBytes(const CopyOnWriteBytes& other);
    CopyOnWriteBytes& operator=(const CopyOnWriteBytes& other);
    ~CopyOnWriteBytes();

    std::size_t size() const noexcept { return m_size; }
    std::size_t pageBytes() const noexcept { return m_pageBytes; }
    std::size_t pageCount() const noexcept { return m_pages.size(); }

    std::span<const std::uint8_t> page(std::size_t index) const noexcept;
    // The page's bytes to change; copies the page first when another object shares it.
    std::span<std::uint8_t> mutablePage(std::size_t index);
    // Every byte to zero; shared pages are left to the others, not copied.
    void clear() noexcept;
    // Every byte of the page to 0xFF, in one page that all such pages share: it costs nothing.
    void fillPageWithOnes(std::size_t index);
    // The same with zeros; the page's memory goes back at once.
    void fillPageWithZeros(std::size_t index);
    // The page becomes the source page, shared, as a page of a constant fill is: it costs
    // nothing until one of them is written. False, changing nothing, when their sizes differ.
    bool sharePage(std::size_t index, std::size_t source);
    TakenPage takePage(std::size_t index) const;
    // Puts back a page taken from this buffer or one of the same size and page size.
    void givePage(std::size_t index, TakenPage page);
    void swap(CopyOnWriteBytes& other) noexcept;
    // The same bytes, whatever the pages; pages the two share are not read.
    friend bool operator==(const CopyOnWriteBytes& a, const CopyOnWriteBytes& b) noexcept;

    // The calling thread fills a part of a large buffer of its own while other threads fill
    // the other parts of buffers like it, their pages to be put together later: its memory is
    // touched first by its own writes, not prefaulted ahead on a thread of its own (which
    // would compete with the filling threads for the cores and touch memory past the part).
    static void fillPartsOnThisThread(bool on) noexcept;
    // The pages this buffer and other take at their first writes come from one reservation
    // from now on, each slice to whichever asks first (the other takes a page of its own
    // there): buffers filled in parts on several threads then take the memory, and the large
    // pages, of one buffer between them. For two large buffers of one size and page size that
    // hold nothing, neither being written meanwhile; others are left as they are.
    void shareReserveWith(CopyOnWriteBytes& other);

private:
    std::size_t pageSize(std::size_t index) const noexcept
    {
        return index + 1 < m_pages.size() ? m_pageBytes : m_size - index * m_pageBytes;
    }
    // Drops the reserve, after the prefault that works in it.
    void releaseReserve() noexcept;
    // A page of the reserve written for the first time: a run of them in order has its
    // memory prefaulted ahead of it.
    void takenFromReserve(std::size_t index);
    // Replaces the page, handing a slice of the reserve that nothing else holds back to the system.
    void replacePage(std::size_t index, std::shared_ptr<std::uint8_t> page);

    // Zeroed by the system (calloc, or the reserve below), so that a page costs nothing until
    // it is written.
    std::vector<std::shared_ptr<std::uint8_t>> m_pages;
    // Where a page of a large buffer takes its memory at its first write: one reservation for
    // the whole buffer, which the system may back with large pages (far fewer faults while a
    // file fills it). Each slice is handed out once, so copies do not share it.
    std::shared_ptr<std::uint8_t> m_reserve;
    // Destroyed before the reserve above: it works in it.
    std::unique_ptr<ReservePrefault> m_prefault;
    // The run of first writes in order: its first page and the page that would continue it.
    std::size_t m_runStart = 0;
    std::size_t m_nextInRun = 0;
    std::size_t m_size = 0;
    std::size_t m_pageBytes = kMaxPageBytes;
};

} // namespace OrvaneCascade
