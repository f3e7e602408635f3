#pragma once
// What Fill Selection puts into a range: one word, a sequence counting up or down from a start
// by a step (wrapping at the word width), or a list of words repeated. Read from the fill
// dialog's texts in the data radix, told back as those texts, and applied to a range.

#include "WordCodec.h"
#include "WordListText.h"

#include "OrvaneRange.h"
#include "OrvaneUtils.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZoziriEditor {

struct FillPattern {
    enum Kind : int { CONSTANT = 0, INCREMENT = 1, DECREMENT = 2, REPEAT = 3 };

    // The dialog's texts: the word or the sequence's start, the step, the list of words.
    struct Texts {
        std::string start;
        std::string step;
        std::string pattern;
    };

    Kind kind = CONSTANT;
    OrvaneUtils::UnlimitedVoid start;
    OrvaneUtils::UnlimitedVoid step;
    std::vector<OrvaneUtils::UnlimitedVoid> words;

    // The texts a kind reads: CONSTANT the start, the sequences start and step (positions 1 and
    // 2 of a refusal), REPEAT the list as a paste reads it (an empty one refused at position 1).
    // On a refusal the pattern is of no use.
    static FillPattern parse(Kind kind, const Texts& texts, const WordCodec& codec, WordListText::Refusal& refusal);
    // The texts back, as the default edit shows a word; the list's words joined by blanks.
    Texts describe(const WordCodec& codec) const;
    // Throws std::out_of_range for a range outside the port.
    void apply(OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last) const;
};

} // namespace ZoziriEditor
