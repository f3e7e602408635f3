#pragma once
// What differs between two contents of one RAM shape, word by word through one port, held as
// runs of neighbouring words that differ the same way. Worked out a page of the bit images at
// a time: pages the two sides share or hold alike cost a comparison of their bytes, and only
// the words of pages that differ are looked at one by one.

#include "OrvaneCascade.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace OrvaneCascade {

class ContentComparison {
public:
    enum class Kind {
        Values,   // written on both sides (or read as the default) with other values
        OnlyInA,  // written in A, never written in B
        OnlyInB,
    };
    // How a word never written compares.
    enum class Unwritten {
        Apart,      // a word written on one side only differs, whatever its value
        AsDefault,  // as the word it reads: its side's default
    };
    struct Run {
        std::uint32_t first;
        std::uint32_t last;
        Kind kind;
        std::uint32_t words() const { return last - first + 1; }
        friend bool operator==(const Run&, const Run&) = default;
    };

    // Both sides must have the same shape on both ports (std::invalid_argument otherwise), and
    // outlive the comparison: it reads them again in refresh.
    ContentComparison(const CascadeConverter& a, const CascadeConverter& b, CascadeConverter::MemoryPort port,
                      Unwritten unwritten);

    // In address order, neighbouring runs of one kind joined.
    const std::vector<Run>& runs() const noexcept { return m_runs; }
    std::uint64_t differingWords() const noexcept { return m_differingWords; }
    bool identical() const noexcept { return m_runs.empty(); }
    std::uint32_t depth() const noexcept { return m_depth; }

    // After a change of either side within [first, last] (throws std::out_of_range outside the
    // port): only that range is compared again.
    void refresh(std::uint32_t first, std::uint32_t last);
    void refreshAll();

    // The run that holds address, or none.
    const Run* runAt(std::uint32_t address) const;
    // The first word of the nearest run that starts after address (forward) or before it
    // (backward), wrapping around the ends; none when identical.
    std::optional<std::uint32_t> nextDifference(std::uint32_t address, bool forward) const;

private:
    // The runs of [first, last], in order.
    std::vector<Run> compareRange(std::uint32_t first, std::uint32_t last) const;

    const CascadeConverter& m_a;
    const CascadeConverter& m_b;
    CascadeConverter::MemoryPort m_port;
    Unwritten m_unwritten;
    std::uint32_t m_depth;
    std::vector<Run> m_runs;
    std::uint64_t m_differingWords = 0;
};

} // namespace OrvaneCascade
