#pragma once
// What a piece of a large Verilog memory file does to the state the next piece starts in: the
// word address in force (the last "@address" and the words since it) and whether a "/*" comment
// is left open. A piece is surveyed as if it started outside a comment; the rare piece that
// starts inside one is surveyed again from there once that is known.

#include "ContentPieceSurvey.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace OrvaneCascade {

class VerilogMemSurvey final : public ContentPieceSurvey {
public:
    // The state a line start is in.
    struct State {
        bool inBlockComment = false;
        // The next word's address; from 2^kAddressBits on, beyond every memory.
        std::uint64_t address = 0;
    };

    // What the text of a piece gives, read from a state.
    struct Scan {
        std::uint64_t words = 0;
        bool addressGiven = false;
        // The last "@address": its value (2^kAddressBits for any beyond), the words before it.
        std::uint64_t address = 0;
        std::uint64_t wordsBeforeAddress = 0;
        bool endsInBlockComment = false;
        bool operator==(const Scan&) const = default;
    };

    // The scan of a text given in parts, one after another, from a line start: the same in any cut.
    static Scan scanParts(std::span<const std::string_view> parts, bool inBlockComment);

    void survey(const ContentInputFile& file, std::uint64_t begin, std::uint64_t end) override;
    // False where the piece starts at an address beyond every memory: only the whole file's
    // reader tells the digits a message shows.
    bool follow(const ContentPieceSurvey* previous) override;

    // Once followed: the state the piece starts in.
    const State& start() const noexcept { return m_start; }

private:
    Scan scan(bool inBlockComment) const;

    const ContentInputFile* m_file = nullptr;
    std::uint64_t m_begin = 0;
    std::uint64_t m_end = 0;
    Scan m_fromOutside;
    State m_start;
    State m_after;
};

} // namespace OrvaneCascade
