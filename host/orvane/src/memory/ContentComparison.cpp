#include "ContentComparison.h"

#include "BitImage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

namespace OrvaneCascade {

namespace {

// Words looked at together inside a page that differs: a block whose bytes are alike on both
// sides is skipped whole, so a page that differs in one word costs little more than its bytes.
constexpr std::uint32_t kBlockWords = 64;

using Kind = ContentComparison::Kind;
using Run = ContentComparison::Run;

// Appends words in address order, joining each to the run before it where it continues it.
void addWord(std::vector<Run>& runs, std::uint32_t address, Kind kind)
{
    if (!runs.empty() && runs.back().kind == kind && runs.back().last + 1 == address)
        runs.back().last = address;
    else
        runs.push_back({address, address, kind});
}

// True when bits [firstBit, firstBit + count) lie in bytes that are alike on both sides.
bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::uint64_t firstBit,
               std::uint64_t count)
{
    if (a.data() == b.data())
        return true;
    const std::size_t from = static_cast<std::size_t>(firstBit / 8);
    const std::size_t to = std::min<std::size_t>(a.size(), static_cast<std::size_t>((firstBit + count + 7) / 8));
    return std::memcmp(a.data() + from, b.data() + from, to - from) == 0;
}

std::uint64_t wordsOf(const std::vector<Run>::const_iterator from, const std::vector<Run>::const_iterator to)
{
    std::uint64_t words = 0;
    for (auto run = from; run != to; ++run)
        words += run->words();
    return words;
}

} // namespace

ContentComparison::ContentComparison(const CascadeConverter& a, const CascadeConverter& b,
                                     CascadeConverter::MemoryPort port, Unwritten unwritten)
    : m_a(a), m_b(b), m_port(port), m_unwritten(unwritten), m_depth(a.getMemory(port).getDataDepth())
{
    for (const auto side : {CascadeConverter::WRITE_PORT, CascadeConverter::READ_PORT}) {
        const OrvaneMemory::MemoryInterface& ma = a.getMemory(side);
        const OrvaneMemory::MemoryInterface& mb = b.getMemory(side);
        if (ma.getDataDepth() != mb.getDataDepth() || ma.getDataWidth() != mb.getDataWidth())
            throw std::invalid_argument("Contents of two RAM shapes cannot be compared");
    }
    refreshAll();
}

void ContentComparison::refreshAll()
{
    m_runs = compareRange(0, m_depth - 1);
    m_differingWords = wordsOf(m_runs.begin(), m_runs.end());
}

void ContentComparison::refresh(std::uint32_t first, std::uint32_t last)
{
    if (first > last || last >= m_depth)
        throw std::out_of_range("Range " + std::to_string(first) + ".." + std::to_string(last) + " outside the port's "
                                + std::to_string(m_depth) + " words");
    // The runs that touch [first, last] or continue it on either side are replaced: the parts
    // of them outside the range are kept, the range compared again, and runs joined anew.
    const auto from = std::lower_bound(m_runs.begin(), m_runs.end(), first,
                                       [](const Run& run, std::uint32_t a) { return std::uint64_t{run.last} + 1 < a; });
    const auto to = std::upper_bound(from, m_runs.end(), last,
                                     [](std::uint32_t a, const Run& run) { return std::uint64_t{a} + 1 < run.first; });
    std::vector<Run> replacement;
    if (from != to && from->first < first)
        replacement.push_back({from->first, first - 1, from->kind});
    for (const Run& run : compareRange(first, last))
        if (!replacement.empty() && replacement.back().kind == run.kind && replacement.back().last + 1 == run.first)
            replacement.back().last = run.last;
        else
            replacement.push_back(run);
    if (from != to && std::prev(to)->last > last) {
        const Run tail{last + 1, std::prev(to)->last, std::prev(to)->kind};
        if (!replacement.empty() && replacement.back().kind == tail.kind && replacement.back().last + 1 == tail.first)
            replacement.back().last = tail.last;
        else
            replacement.push_back(tail);
    }
    m_differingWords -= wordsOf(from, to);
    m_differingWords += wordsOf(replacement.begin(), replacement.end());
    const auto at = m_runs.erase(from, to);
    m_runs.insert(at, replacement.begin(), replacement.end());
}

std::vector<Run> ContentComparison::compareRange(std::uint32_t first, std::uint32_t last) const
{
    const std::uint32_t width = m_a.getMemory(m_port).getDataWidth();
    const std::uint32_t units = m_a.unitsPerWord(m_port);
    const auto wordsPerPage = static_cast<std::uint32_t>(8 * std::uint64_t{m_a.m_image.pageBytes()} / width);
    const std::size_t wordBytes = (width + 7) / 8;
    // Alike bytes mean alike words only where unwritten units read alike on both sides.
    const bool sameDefault = m_a.m_defaultUnit == m_b.m_defaultUnit;
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> wordA{};
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> wordB{};

    std::vector<Run> runs;
    const auto compareWord = [&](std::uint32_t address, std::span<const std::uint8_t> flagsA,
                                 std::span<const std::uint8_t> flagsB, std::uint64_t firstUnit) {
        if (m_unwritten == Unwritten::Apart) {
            const bool writtenA = BitImage::anyBitSet(flagsA, firstUnit, units);
            const bool writtenB = BitImage::anyBitSet(flagsB, firstUnit, units);
            if (writtenA != writtenB) {
                addWord(runs, address, writtenA ? Kind::OnlyInA : Kind::OnlyInB);
                return;
            }
            if (!writtenA)
                return;
        }
        m_a.readWord(m_port, address, wordA.data());
        m_b.readWord(m_port, address, wordB.data());
        if (std::memcmp(wordA.data(), wordB.data(), wordBytes) != 0)
            addWord(runs, address, Kind::Values);
    };

    for (std::uint64_t address = first; address <= last;) {
        const auto a = static_cast<std::uint32_t>(address);
        const std::size_t page = a / wordsPerPage;
        const std::uint32_t inPage = a % wordsPerPage;
        const std::uint32_t count = std::min<std::uint32_t>(wordsPerPage - inPage, last - a + 1);
        const std::span<const std::uint8_t> imageA = m_a.m_image.page(page);
        const std::span<const std::uint8_t> imageB = m_b.m_image.page(page);
        const std::span<const std::uint8_t> flagsA = m_a.m_written.page(page);
        const std::span<const std::uint8_t> flagsB = m_b.m_written.page(page);
        for (std::uint32_t block = 0; block < count; block += kBlockWords) {
            const std::uint32_t words = std::min(kBlockWords, count - block);
            const std::uint32_t firstWord = inPage + block;
            const std::uint64_t firstUnit = std::uint64_t{firstWord} * units;
            if (sameDefault && sameBytes(imageA, imageB, std::uint64_t{firstWord} * width, std::uint64_t{words} * width)
                && sameBytes(flagsA, flagsB, firstUnit, std::uint64_t{words} * units))
                continue;
            for (std::uint32_t i = 0; i < words; ++i)
                compareWord(a + block + i, flagsA, flagsB, firstUnit + std::uint64_t{i} * units);
        }
        address += count;
    }
    return runs;
}

const ContentComparison::Run* ContentComparison::runAt(std::uint32_t address) const
{
    const auto run = std::lower_bound(m_runs.begin(), m_runs.end(), address,
                                      [](const Run& r, std::uint32_t a) { return r.last < a; });
    return run != m_runs.end() && run->first <= address ? &*run : nullptr;
}

std::optional<std::uint32_t> ContentComparison::nextDifference(std::uint32_t address, bool forward) const
{
    if (m_runs.empty())
        return std::nullopt;
    if (forward) {
        const auto next = std::upper_bound(m_runs.begin(), m_runs.end(), address,
                                           [](std::uint32_t a, const Run& r) { return a < r.first; });
        return next != m_runs.end() ? next->first : m_runs.front().first;
    }
    const auto after = std::lower_bound(m_runs.begin(), m_runs.end(), address,
                                        [](const Run& r, std::uint32_t a) { return r.first < a; });
    return after != m_runs.begin() ? std::prev(after)->first : m_runs.back().first;
}

} // namespace OrvaneCascade
