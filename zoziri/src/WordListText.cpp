#include "WordListText.h"

#include "NumGeneral.h"

#include <algorithm>
#include <stdexcept>

namespace ZoziriEditor::WordListText {

namespace {

// Words read from the memory at a time: a few pages' worth, whatever the width.
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

std::string copyText(const OrvaneCascade::CascadeRange& range, std::uint32_t first, std::uint32_t last,
                     const WordCodec& codec)
{
    if (!codec.canShow())
        throw std::invalid_argument("EXCEPTION: The radix cannot show words of this width!");
    if (first > last || last >= range.depth())
        throw std::out_of_range("EXCEPTION: Copied range outside the port!");
    const std::size_t bytes = range.wordBytes();
    const std::size_t count = std::size_t{last} - first + 1;
    const std::size_t chunk = std::max<std::size_t>(1, kChunkBytes / bytes);
    std::vector<std::uint8_t> words(std::min(chunk, count) * bytes);
    std::string text;
    text.reserve(count * (codec.fieldWidth() + 1));
    std::string line(codec.maxEncodedLength() + 1, '\0');
    for (std::size_t done = 0; done < count; done += chunk) {
        const std::size_t n = std::min(chunk, count - done);
        range.readWords(static_cast<std::uint32_t>(first + done), n, words.data());
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t length = codec.encodeInto(words.data() + i * bytes, line.data());
            line[length] = '\n';
            text.append(line.data(), length + 1);
        }
    }
    return text;
}

std::string refusalDetails(const Refusal& refusal)
{
    // Not std::to_string: its digit table would bind the module to a library it cannot unload.
    const std::string position =
        NumGeneral::removeLeadingZeros(NumGeneral::uLongToNumString(std::uint32_t(refusal.position), 10));
    std::string details = "word " + position;
    if (!refusal.word.empty())
        details += ": \"" + refusal.word + "\"";
    return details;
}

ParsedWords parseText(std::string_view text, const WordCodec& codec)
{
    ParsedWords parsed;
    const std::size_t bytes = codec.wordBytes();
    parsed.bytes.reserve((text.size() / 2 + 1) * bytes);
    const auto refuse = [&](int status, std::string_view word) {
        parsed.refusal = Refusal{status, parsed.count + 1, std::string(word)};
        parsed.bytes.clear();
        parsed.count = 0;
    };
    // Set after a comma until a word or a line end: a second comma then leaves an empty word.
    bool afterComma = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            ++i;
        } else if (isLineEnd(c)) {
            afterComma = false;
            ++i;
        } else if (c == ',') {
            if (afterComma) {
                refuse(WordCodec::WORD_INVALID, std::string_view());
                return parsed;
            }
            afterComma = true;
            ++i;
        } else {
            std::size_t end = i;
            while (end < text.size() && !isBlank(text[end]) && !isLineEnd(text[end]) && text[end] != ',')
                ++end;
            const std::string_view word = text.substr(i, end - i);
            parsed.bytes.resize(parsed.bytes.size() + bytes);
            const int status = codec.decodeInto(word, parsed.bytes.data() + parsed.count * bytes);
            if (status != WordCodec::WORD_VALID) {
                refuse(status, word);
                return parsed;
            }
            ++parsed.count;
            afterComma = false;
            i = end;
        }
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
