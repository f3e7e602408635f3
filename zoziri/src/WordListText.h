#pragma once
// Words as the clipboard carries them: one word per line in the data radix, as a cell shows
// the whole word; and back, from a spreadsheet column or a script's list, every word checked
// before anything is stored, a refusal naming the word's position. No per-word heap object:
// a million words go either way at once.

#include "WordCodec.h"

#include "OrvaneRange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ZoziriEditor::WordListText {

// Words [first, last] of the range, each followed by "\n", as WordCodec::encode writes them;
// unwritten words as the default; given to append piece by piece, in order, so that the
// caller holds the text once, in its own buffer. Throws std::out_of_range for a range outside
// the port and std::invalid_argument when the codec's radix cannot show the width.
using TextSink = std::function<void(std::string_view piece)>;
void copyText(const OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last,
              const WordCodec& codec, const TextSink& append);
// The same text whole.
std::string copyText(const OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last,
                     const WordCodec& codec);
// The most characters the text of words [first, last] takes: room to reserve for it.
std::size_t copyTextCapacity(std::uint32_t first, std::uint32_t last, const WordCodec& codec);

// A paste that would store words past the port's last address.
inline constexpr int PAST_LAST_ADDRESS = 6;

// Why words are refused: a WordCodec status or PAST_LAST_ADDRESS, the 1-based position of the
// first word refused (0 when all are accepted) and its text.
struct Refusal {
    int status = WordCodec::WORD_VALID;
    std::size_t position = 0;
    std::string word;

    bool refused() const noexcept { return status != WordCodec::WORD_VALID; }
};

// The position and the word for a message's details: "word 3: \"12G\"".
std::string refusalDetails(const Refusal& refusal);

struct ParsedWords {
    std::vector<std::uint8_t> bytes;  // count words back to back, wordBytes() each; none past the most asked for
    std::size_t count = 0;            // the words of the text
    Refusal refusal;
};

// Words separated by blanks, tabs, commas and line ends (CR, LF); a 0x prefix in hexadecimal
// and a 0b prefix in binary, either case. A tab or comma with nothing but blanks since the
// line's start or the last tab or comma leaves an empty cell (a spreadsheet's), refused at its
// position when a word follows it on the line; tabs and commas closing a line are a list's
// punctuation. The text is read twice, as a stream: first to count its words, then, when
// there are no more than maxCount, to read them into bytes; a longer text is neither read
// nor held (count tells its length). On a refusal no word is given.
ParsedWords parseText(std::string_view text, const WordCodec& codec,
                      std::size_t maxCount = std::numeric_limits<std::size_t>::max());

// Where a paste of count words into the selection [selFirst, selLast] goes: one word into a
// longer selection fills it; otherwise the words go from selFirst on. Refused, with nothing to
// store, when they would run past the last address (position: the first word that would) or
// when there is no word at all.
struct PastePlan {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    bool fillsSelection = false;
    Refusal refusal;
};
PastePlan planPaste(std::uint32_t selFirst, std::uint32_t selLast, std::size_t count, std::uint32_t depth);

// Stores the parsed words as planned; the plan must not be refused.
void storePaste(OrvaneCascade::CascadeRange& range, const PastePlan& plan, const ParsedWords& words);

} // namespace ZoziriEditor::WordListText
