#include "WordListText.h"

#include "NumGeneral.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace ZoziriEditor::WordListText {

namespace {

// Words read from the memory at a time: a few pages' worth, whatever the width.
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;

// What each character is to the word list: a table, as a paste reads every character twice.
enum CharKind : std::uint8_t { IN_WORD, BLANK, LINE_END, CELL_END };

constexpr std::array<std::uint8_t, 256> makeCharKinds()
{
    std::array<std::uint8_t, 256> kinds{};
    kinds[' '] = BLANK;
    kinds['\n'] = LINE_END;
    kinds['\r'] = LINE_END;
    kinds['\t'] = CELL_END;
    kinds[','] = CELL_END;
    return kinds;
}
constexpr std::array<std::uint8_t, 256> kCharKinds = makeCharKinds();

CharKind kindOf(char c)
{
    return CharKind(kCharKinds[static_cast<unsigned char>(c)]);
}

// Gives take each word of the text in order, an empty one for each empty cell that a word
// follows on its line, until take returns false.
template <typename Take>
void forEachWord(std::string_view text, Take take)
{
    bool cellHasWord = false;      // since the line's start or the last tab or comma
    std::size_t emptyCells = 0;    // on this line, not yet followed by a word
    std::size_t i = 0;
    while (i < text.size()) {
        switch (kindOf(text[i])) {
        case LINE_END:
            cellHasWord = false;
            emptyCells = 0;
            ++i;
            continue;
        case CELL_END:
            emptyCells += cellHasWord ? 0 : 1;
            cellHasWord = false;
            ++i;
            continue;
        case BLANK:
            ++i;
            continue;
        case IN_WORD:
            break;
        }
        for (; emptyCells != 0; --emptyCells) {
            if (!take(std::string_view()))
                return;
        }
        std::size_t end = i + 1;
        while (end < text.size() && kindOf(text[end]) == IN_WORD)
            ++end;
        if (!take(text.substr(i, end - i)))
            return;
        cellHasWord = true;
        i = end;
    }
}

} // namespace

std::size_t copyTextCapacity(std::uint32_t first, std::uint32_t last, const WordCodec& codec)
{
    return first > last ? 0 : (std::size_t{last} - first + 1) * (codec.fieldWidth() + 1);
}

void copyText(const OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last,
              const WordCodec& codec, const TextSink& append)
{
    if (!codec.canShow())
        throw std::invalid_argument("EXCEPTION: The radix cannot show words of this width!");
    if (first > last || last >= range.depth())
        throw std::out_of_range("EXCEPTION: Copied range outside the port!");
    const std::size_t bytes = range.wordBytes();
    const std::size_t count = std::size_t{last} - first + 1;
    const std::size_t chunk = std::max<std::size_t>(1, kChunkBytes / bytes);
    std::vector<std::uint8_t> words(std::min(chunk, count) * bytes);
    std::string piece(std::min(chunk, count) * (codec.maxEncodedLength() + 1), '\0');
    for (std::size_t done = 0; done < count; done += chunk) {
        const std::size_t n = std::min(chunk, count - done);
        range.readWords(static_cast<std::uint32_t>(first + done), n, words.data());
        std::size_t length = 0;
        for (std::size_t i = 0; i < n; ++i) {
            length += codec.encodeInto(words.data() + i * bytes, piece.data() + length);
            piece[length++] = '\n';
        }
        append(std::string_view(piece.data(), length));
    }
}

std::string copyText(const OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last,
                     const WordCodec& codec)
{
    std::string text;
    text.reserve(copyTextCapacity(first, last, codec));
    copyText(range, first, last, codec, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

std::string refusalDetails(const Refusal& refusal)
{
    // Not std::to_string: its digit table would bind the module to a library it cannot unload.
    const std::string position = NumGeneral::uLongToNumString(std::uint32_t(refusal.position), 10);
    std::string details = "word " + position;
    if (!refusal.word.empty())
        details += ": \"" + refusal.word + "\"";
    return details;
}

ParsedWords parseText(std::string_view text, const WordCodec& codec, std::size_t maxCount)
{
    ParsedWords parsed;
    forEachWord(text, [&parsed](std::string_view) {
        ++parsed.count;
        return true;
    });
    if (parsed.count > maxCount)
        return parsed;
    const std::size_t bytes = codec.wordBytes();
    parsed.bytes.resize(parsed.count * bytes);
    std::size_t position = 0;
    forEachWord(text, [&](std::string_view word) {
        const int status = codec.decodeInto(word, parsed.bytes.data() + position * bytes);
        ++position;
        if (status == WordCodec::WORD_VALID)
            return true;
        parsed.refusal = Refusal{status, position, std::string(word)};
        return false;
    });
    if (parsed.refusal.refused()) {
        parsed.bytes = {};
        parsed.count = 0;
    }
    return parsed;
}

PastePlan planPaste(std::uint32_t selFirst, std::uint32_t selLast, std::size_t count, std::uint32_t depth)
{
    PastePlan plan;
    plan.first = selFirst;
    if (count == 0) {
        plan.refusal = Refusal{WordCodec::WORD_INVALID, 1, std::string()};
        return plan;
    }
    if (count == 1 && selLast > selFirst) {
        plan.last = selLast;
        plan.fillsSelection = true;
        return plan;
    }
    const std::size_t room = selFirst < depth ? std::size_t{depth} - selFirst : 0;
    if (count > room) {
        plan.refusal = Refusal{PAST_LAST_ADDRESS, room + 1, std::string()};
        return plan;
    }
    plan.last = static_cast<std::uint32_t>(selFirst + count - 1);
    return plan;
}

void storePaste(OrvaneCascade::CascadeRange& range, const PastePlan& plan, const ParsedWords& words)
{
    if (plan.refusal.refused() || words.refusal.refused() || words.count == 0)
        throw std::logic_error("EXCEPTION: A refused paste stored!");
    if (plan.fillsSelection) {
        range.fill(plan.first, plan.last,
                   OrvaneUtils::UnlimitedVoid(words.bytes.data(), range.wordBytes(), range.width()));
        return;
    }
    range.storeWords(plan.first, words.bytes.data(), words.count);
}

} // namespace ZoziriEditor::WordListText
