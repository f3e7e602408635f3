#include "CoeReader.h"

#include "TokenText.h"
#include "WordDigits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace OrvaneCascade {

namespace {

constexpr std::array<std::string_view, 1> kRecordKinds{"word"};

constexpr std::string_view kRadixKey = "MEMORY_INITIALIZATION_RADIX";
constexpr std::string_view kVectorKey = "MEMORY_INITIALIZATION_VECTOR";

// What each step takes next, for refusals; in the order of Step.
constexpr std::array<std::string_view, 5> kExpected{
    "memory_initialization_radix or memory_initialization_vector", "'='", "the radix 2, 10 or 16", "';'",
    "a word, ',' or ';'",
};

constexpr auto isBlank = TokenText::isBlank;
constexpr auto isWordChar = TokenText::isWordChar;
constexpr auto isKeyword = TokenText::isKeyword;
constexpr auto quoted = TokenText::quoted;

} // namespace

std::span<const std::string_view> CoeReader::recordKindNames() const
{
    return kRecordKinds;
}

std::vector<std::pair<std::string, std::string>> CoeReader::headerFields() const
{
    if (m_radix == 0)
        return {};
    return {{"memory_initialization_radix", std::to_string(m_radix)}};
}

bool CoeReader::startsCoe(std::string_view start)
{
    // No other format starts with a ';': a start of comment lines only is a COE's.
    const std::string_view rest = pastComments(start, ";", 0);
    const std::string_view word = TokenText::leadingRun(rest, isWordChar);
    return rest.empty() || isKeyword(word, kRadixKey) || isKeyword(word, kVectorKey);
}

void CoeReader::refuseUnfinished() const
{
    fail("the file ends before the ';' that closes memory_initialization_vector, where "
         + std::string(kExpected[static_cast<std::size_t>(m_step)]) + " was expected");
}

std::size_t CoeReader::takeTokens(std::string_view text, bool atLineEnd)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (isBlank(c)) {
            ++pos;
        } else if (isWordChar(c)) {
            std::size_t end = pos + 1;
            while (end < text.size() && isWordChar(text[end]))
                ++end;
            if (end == text.size() && !atLineEnd)
                return pos;
            take(text.substr(pos, end - pos));
            pos = end;
        } else {
            take(text.substr(pos, 1));
            // The rest of the line after a statement's end is a comment.
            if (c == ';')
                return skipLine(text, atLineEnd);
            ++pos;
        }
    }
    return pos;
}

void CoeReader::take(std::string_view token)
{
    switch (m_step) {
    case Step::KEY:
        // A line that starts with ';' is a comment.
        if (token == ";")
            return;
        if (isKeyword(token, kRadixKey))
            m_key = RADIX_KEY;
        else if (isKeyword(token, kVectorKey))
            m_key = VECTOR_KEY;
        else
            unexpected(token);
        m_step = Step::EQUALS;
        return;
    case Step::EQUALS:
        if (token != "=")
            unexpected(token);
        if (m_key == VECTOR_KEY && m_radix == 0)
            fail("memory_initialization_vector comes before memory_initialization_radix");
        m_step = m_key == RADIX_KEY ? Step::RADIX : Step::VECTOR;
        return;
    case Step::RADIX: {
        const unsigned radix = token == "2" ? 2 : token == "10" ? 10 : token == "16" ? 16 : 0;
        if (radix == 0)
            unexpected(token);
        if (m_radix != 0 && m_radix != radix)
            fail("memory_initialization_radix is given twice, with different values");
        m_radix = radix;
        m_step = Step::RADIX_END;
        return;
    }
    case Step::RADIX_END:
        if (token != ";")
            unexpected(token);
        m_step = Step::KEY;
        return;
    case Step::VECTOR:
        if (token == ",") {
            if (m_afterComma || m_words == 0)
                fail("a ',' without a word before it");
            m_afterComma = true;
        } else if (token == ";") {
            finish();
        } else {
            takeWord(token);
            m_afterComma = false;
        }
        return;
    }
}

void CoeReader::takeWord(std::string_view token)
{
    const std::uint32_t width = std::min(sinkWordWidth(), CascadeConverter::kMaxWidth);
    const std::size_t bytes = (width + 7) / 8;
    const std::uint64_t depth = sinkByteCount() / bytes;
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word;
    const WordDigits::Result result = WordDigits::parse(token, m_radix, width, false, word.data());
    if (result.status == WordDigits::Status::BAD_DIGIT) {
        if (token.size() == 1 && !isWordChar(token.front()))
            unexpected(token);
        fail(quoted(token) + " is no word of radix " + std::to_string(m_radix) + ": " + describeChar(result.badChar)
             + " is not one of its digits");
    }
    const auto place = [&] { return "the word " + quoted(token) + " at address " + std::to_string(m_words); };
    if (m_words >= depth)
        fail(CascadeConverter::FILE_BEYOND_MEMORY, place() + " lies beyond " + sinkMemoryText());
    if (result.status == WordDigits::Status::TOO_WIDE)
        fail(CascadeConverter::FILE_WORD_TOO_WIDE, place() + " does not fit the port's " + std::to_string(width) + " bits");
    emit(m_words * bytes, word.data(), bytes);
    ++m_words;
    countRecord(0);
}

void CoeReader::unexpected(std::string_view token) const
{
    fail(quoted(token) + " where " + std::string(kExpected[static_cast<std::size_t>(m_step)]) + " was expected");
}

} // namespace OrvaneCascade
