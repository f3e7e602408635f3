#include "FillPattern.h"

#include <stdexcept>

namespace ZoziriEditor {

namespace {

// The word of text at position; the first refusal of a pattern's texts is the one told.
OrvaneUtils::UnlimitedVoid readWord(const std::string& text, std::size_t position, const WordCodec& codec,
                                    WordListText::Refusal& refusal)
{
    OrvaneUtils::UnlimitedVoid word;
    const int status = codec.decode(text, word);
    if (status != WordCodec::WORD_VALID && !refusal.refused())
        refusal = WordListText::Refusal{status, position, text};
    return word;
}

} // namespace

FillPattern FillPattern::parse(Kind kind, const Texts& texts, const WordCodec& codec, WordListText::Refusal& refusal)
{
    refusal = WordListText::Refusal{};
    FillPattern pattern;
    pattern.kind = kind;
    switch (kind) {
    case CONSTANT:
        pattern.start = readWord(texts.start, 1, codec, refusal);
        return pattern;
    case INCREMENT:
    case DECREMENT:
        pattern.start = readWord(texts.start, 1, codec, refusal);
        pattern.step = readWord(texts.step, 2, codec, refusal);
        return pattern;
    case REPEAT: {
        const WordListText::ParsedWords parsed = WordListText::parseText(texts.pattern, codec);
        refusal = parsed.refusal;
        if (!refusal.refused() && parsed.count == 0)
            refusal = WordListText::Refusal{WordCodec::WORD_INVALID, 1, std::string()};
        for (std::size_t i = 0; i < parsed.count; ++i)
            pattern.words.emplace_back(parsed.bytes.data() + i * codec.wordBytes(), codec.wordBytes(), codec.width());
        return pattern;
    }
    }
    throw std::invalid_argument("EXCEPTION: Unknown fill kind encountered!");
}

FillPattern::Texts FillPattern::describe(const WordCodec& codec) const
{
    Texts texts;
    switch (kind) {
    case INCREMENT:
    case DECREMENT:
        texts.step = codec.encodeValue(step);
        [[fallthrough]];
    case CONSTANT:
        texts.start = codec.encodeValue(start);
        break;
    case REPEAT:
        for (const OrvaneUtils::UnlimitedVoid& word : words) {
            if (!texts.pattern.empty())
                texts.pattern += ' ';
            texts.pattern += codec.encodeValue(word);
        }
        break;
    }
    return texts;
}

void FillPattern::apply(OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last) const
{
    switch (kind) {
    case CONSTANT:
        range.fill(first, last, start);
        return;
    case INCREMENT:
    case DECREMENT:
        range.fillSequence(first, last, start, step, kind == DECREMENT);
        return;
    case REPEAT:
        range.fillPattern(first, last, words);
        return;
    }
    throw std::invalid_argument("EXCEPTION: Unknown fill kind encountered!");
}

} // namespace ZoziriEditor
