#include "MifReader.h"

#include "TokenText.h"
#include "WordDigits.h"

#include <algorithm>
#include <array>
#include <utility>

namespace OrvaneCascade {

namespace {

enum RecordKind : std::size_t { SINGLE = 0, RANGE = 1 };

constexpr std::array<std::string_view, 2> kRecordKinds{"address", "range"};

constexpr std::array<std::string_view, 4> kKeyNames{"WIDTH", "DEPTH", "ADDRESS_RADIX", "DATA_RADIX"};

struct Radix {
    std::string_view name;
    unsigned base;
    // DEC words are signed, in two's complement at WIDTH.
    bool negative;
};

constexpr std::array<Radix, 5> kRadixes{{
    {"BIN", 2, false},
    {"OCT", 8, false},
    {"DEC", 10, true},
    {"HEX", 16, false},
    {"UNS", 10, false},
}};

// A radix as the header holds it.
const Radix& givenRadix(std::uint64_t given)
{
    return kRadixes[given - 1];
}

// What each step takes next, for refusals; in the order of Step.
constexpr std::array<std::string_view, 13> kExpected{
    "WIDTH, DEPTH, ADDRESS_RADIX, DATA_RADIX or CONTENT",
    "'='",
    "the statement's value",
    "';'",
    "BEGIN",
    "an address, '[' or END",
    "the range's first address",
    "'..'",
    "the range's last address",
    "']'",
    "':'",
    "a word or ';'",
    "';' after END",
};

constexpr auto isBlank = TokenText::isBlank;
constexpr auto isWordChar = TokenText::isWordChar;
constexpr auto isKeyword = TokenText::isKeyword;
constexpr auto quoted = TokenText::quoted;

} // namespace

std::span<const std::string_view> MifReader::recordKindNames() const
{
    return kRecordKinds;
}

std::vector<std::pair<std::string, std::string>> MifReader::headerFields() const
{
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t key = 0; key < KEY_COUNT; ++key) {
        if (m_header[key] == 0)
            continue;
        const bool radix = key == ADDRESS_RADIX || key == DATA_RADIX;
        fields.emplace_back(kKeyNames[key], radix ? std::string(givenRadix(m_header[key]).name)
                                                  : std::to_string(m_header[key]));
    }
    return fields;
}

bool MifReader::startsMif(std::string_view start)
{
    // No other format starts with a comment of these: a start of comments only is a MIF's.
    const std::string_view rest = pastComments(start, "--", '%');
    const std::string_view word = TokenText::leadingRun(rest, isWordChar);
    return rest.empty()
           || std::any_of(kKeyNames.begin(), kKeyNames.end(), [&](std::string_view key) { return isKeyword(word, key); });
}

void MifReader::refuseUnfinished() const
{
    if (m_inComment)
        throw ContentFileError{CascadeConverter::FILE_MALFORMED, m_commentLine,
                               "the '%' comment that opens here is never closed"};
    if (m_step < Step::ENTRY)
        fail("the file ends before CONTENT BEGIN and its entries");
    fail("the file ends before END; where " + std::string(kExpected[static_cast<std::size_t>(m_step)]) + " was expected");
}

std::size_t MifReader::takeTokens(std::string_view text, bool atLineEnd)
{
    std::size_t pos = 0;
    while (pos < text.size() && !finished()) {
        if (m_inComment) {
            const std::size_t close = text.find('%', pos);
            if (close == std::string_view::npos)
                return text.size();
            m_inComment = false;
            pos = close + 1;
            continue;
        }
        const char c = text[pos];
        // The start of a line cut at a '-' or a '.' may go on with its second.
        const bool cut = pos + 1 == text.size() && !atLineEnd;
        if (isBlank(c)) {
            ++pos;
        } else if (c == '%') {
            m_inComment = true;
            m_commentLine = lineCount();
            ++pos;
        } else if (c == '-' && (cut || (pos + 1 < text.size() && text[pos + 1] == '-'))) {
            return cut ? pos : skipLine(text, atLineEnd);
        } else if (c == '.') {
            if (cut)
                return pos;
            const std::size_t length = pos + 1 < text.size() && text[pos + 1] == '.' ? 2 : 1;
            take(text.substr(pos, length));
            pos += length;
        } else if (isWordChar(c) || c == '-') {
            std::size_t end = pos + 1;
            while (end < text.size() && isWordChar(text[end]))
                ++end;
            if (end == text.size() && !atLineEnd)
                return pos;
            take(text.substr(pos, end - pos));
            pos = end;
        } else {
            take(text.substr(pos, 1));
            ++pos;
        }
    }
    return finished() ? text.size() : pos;
}

void MifReader::take(std::string_view token)
{
    switch (m_step) {
    case Step::KEY: {
        if (isKeyword(token, "CONTENT")) {
            m_step = Step::BEGIN;
            return;
        }
        const auto key = std::find_if(kKeyNames.begin(), kKeyNames.end(), [&](std::string_view name) { return isKeyword(token, name); });
        if (key == kKeyNames.end())
            unexpected(token);
        m_key = static_cast<Key>(key - kKeyNames.begin());
        m_step = Step::EQUALS;
        return;
    }
    case Step::EQUALS:
        require(token, "=");
        m_step = Step::VALUE;
        return;
    case Step::VALUE:
        takeHeaderValue(token);
        m_step = Step::HEADER_END;
        return;
    case Step::HEADER_END:
        require(token, ";");
        m_step = Step::KEY;
        return;
    case Step::BEGIN:
        if (!isKeyword(token, "BEGIN"))
            unexpected(token);
        checkHeader();
        m_step = Step::ENTRY;
        return;
    case Step::ENTRY:
        if (isKeyword(token, "END")) {
            m_step = Step::END_MARK;
        } else if (token == "[") {
            m_range = true;
            m_step = Step::RANGE_FIRST;
        } else {
            m_first = address(token);
            m_range = false;
            m_step = Step::COLON;
        }
        return;
    case Step::RANGE_FIRST:
        m_first = address(token);
        m_step = Step::RANGE_DOTS;
        return;
    case Step::RANGE_DOTS:
        require(token, "..");
        m_step = Step::RANGE_LAST;
        return;
    case Step::RANGE_LAST:
        m_last = address(token);
        if (m_last < m_first)
            fail("the range [" + addressText(m_first) + ".." + addressText(m_last) + "] ends before it starts");
        m_step = Step::RANGE_CLOSE;
        return;
    case Step::RANGE_CLOSE:
        require(token, "]");
        m_step = Step::COLON;
        return;
    case Step::COLON:
        require(token, ":");
        m_words = 0;
        m_pattern.clear();
        m_step = Step::WORDS;
        return;
    case Step::WORDS:
        if (token != ";") {
            takeWord(token);
            return;
        }
        if (m_words == 0)
            fail("the entry at " + addressText(m_first) + " gives no word");
        if (m_range)
            repeatPattern();
        countRecord(m_range ? RANGE : SINGLE);
        m_step = Step::ENTRY;
        return;
    case Step::END_MARK:
        require(token, ";");
        finish();
        return;
    }
}

void MifReader::takeHeaderValue(std::string_view token)
{
    std::uint64_t value = 0;
    const std::string_view name = kKeyNames[m_key];
    if (m_key == ADDRESS_RADIX || m_key == DATA_RADIX) {
        const auto radix = std::find_if(kRadixes.begin(), kRadixes.end(), [&](const Radix& r) { return isKeyword(token, r.name); });
        if (radix == kRadixes.end())
            fail(quoted(token) + " is no radix: " + std::string(name) + " is BIN, OCT, DEC, HEX or UNS");
        value = static_cast<std::uint64_t>(radix - kRadixes.begin()) + 1;
    } else {
        const std::uint64_t limit = m_key == WIDTH ? CascadeConverter::kMaxWidth : CascadeConverter::kMaxDepth;
        const WordDigits::Result result = WordDigits::parseNumber(token, 10, value);
        if (result.status != WordDigits::Status::OK && result.status != WordDigits::Status::TOO_WIDE)
            fail(quoted(token) + " is no decimal number for " + std::string(name));
        if (result.status == WordDigits::Status::TOO_WIDE || value == 0 || value > limit)
            fail(std::string(name) + " = " + quoted(token) + " is not within 1 to " + std::to_string(limit));
    }
    const std::uint64_t given = std::exchange(m_header[m_key], value);
    if (given != 0 && given != value)
        fail(std::string(name) + " is given twice, with different values");
}

void MifReader::checkHeader()
{
    std::string missing;
    for (std::size_t key = 0; key < KEY_COUNT; ++key)
        if (m_header[key] == 0)
            missing += (missing.empty() ? "" : ", ") + std::string(kKeyNames[key]);
    if (!missing.empty())
        fail("CONTENT BEGIN comes before " + missing + ": the header gives WIDTH, DEPTH, ADDRESS_RADIX and DATA_RADIX");
    if (sinkTakesAnyShape())
        return;
    const std::uint64_t depth = m_header[DEPTH];
    const std::uint64_t portDepth = sinkByteCount() / ((sinkWordWidth() + 7) / 8);
    if (width() == sinkWordWidth() && depth <= portDepth)
        return;
    const int status = width() > sinkWordWidth()  ? CascadeConverter::FILE_WORD_TOO_WIDE
                       : width() != sinkWordWidth() ? CascadeConverter::FILE_MALFORMED
                                                    : CascadeConverter::FILE_BEYOND_MEMORY;
    fail(status, "the file's memory of " + std::to_string(depth) + (depth == 1 ? " word of " : " words of ")
                     + std::to_string(width()) + " bits does not fit " + sinkMemoryText()
                     + ": WIDTH must be the port's width and DEPTH at most its depth");
}

std::uint64_t MifReader::address(std::string_view token) const
{
    const Radix& radix = givenRadix(m_header[ADDRESS_RADIX]);
    std::uint64_t value = 0;
    const WordDigits::Result result = WordDigits::parseNumber(token, radix.base, value);
    switch (result.status) {
    case WordDigits::Status::OK:
        break;
    case WordDigits::Status::TOO_WIDE:
        value = ~std::uint64_t{0};
        break;
    case WordDigits::Status::NO_DIGITS:
    case WordDigits::Status::BAD_DIGIT:
        if (token.size() == 1 && !isWordChar(token.front()))
            unexpected(token);
        fail(quoted(token) + " is no address of ADDRESS_RADIX = " + std::string(radix.name) + " where "
             + std::string(kExpected[static_cast<std::size_t>(m_step)]) + " was expected");
    }
    if (value >= m_header[DEPTH])
        fail(CascadeConverter::FILE_BEYOND_MEMORY, "the address " + quoted(token) + " lies past DEPTH = "
                                                       + std::to_string(m_header[DEPTH]));
    return value;
}

void MifReader::takeWord(std::string_view token)
{
    const Radix& radix = givenRadix(m_header[DATA_RADIX]);
    const std::uint64_t at = m_first + m_words;
    if (m_range ? at > m_last : at >= m_header[DEPTH])
        fail(CascadeConverter::FILE_BEYOND_MEMORY,
             m_range ? "more words than the range [" + addressText(m_first) + ".." + addressText(m_last) + "] holds"
                     : "the word " + quoted(token) + " at " + addressText(at) + " lies past DEPTH = "
                           + std::to_string(m_header[DEPTH]));
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word;
    const WordDigits::Result result = WordDigits::parse(token, radix.base, width(), radix.negative, word.data());
    switch (result.status) {
    case WordDigits::Status::OK:
        break;
    case WordDigits::Status::TOO_WIDE:
        fail(CascadeConverter::FILE_WORD_TOO_WIDE, "the word " + quoted(token) + " at " + addressText(at)
                                                       + " does not fit WIDTH = " + std::to_string(width()));
    case WordDigits::Status::NO_DIGITS:
    case WordDigits::Status::BAD_DIGIT:
        if (token.size() == 1 && !isWordChar(token.front()))
            unexpected(token);
        fail(quoted(token) + " is no word of DATA_RADIX = " + std::string(radix.name) + ": "
             + describeChar(result.status == WordDigits::Status::NO_DIGITS ? '-' : result.badChar)
             + " is not one of its digits");
    }
    putWordAt(at, word.data());
    if (m_range)
        m_pattern.insert(m_pattern.end(), word.begin(), word.begin() + static_cast<std::ptrdiff_t>(wordBytes()));
    ++m_words;
}

void MifReader::repeatPattern()
{
    const std::size_t bytes = wordBytes();
    const std::uint64_t given = m_words;
    for (std::uint64_t at = m_first + given; at <= m_last; ++at)
        putWordAt(at, m_pattern.data() + (at - m_first) % given * bytes);
}

void MifReader::putWordAt(std::uint64_t address, const std::uint8_t* word)
{
    const std::size_t bytes = wordBytes();
    emit(address * bytes, word, bytes);
}

void MifReader::require(std::string_view token, std::string_view expected) const
{
    if (token != expected)
        unexpected(token);
}

void MifReader::unexpected(std::string_view token) const
{
    fail(quoted(token) + " where " + std::string(kExpected[static_cast<std::size_t>(m_step)]) + " was expected");
}

std::string MifReader::wordAddressName(std::uint64_t word) const
{
    return "address " + addressText(word);
}

std::string MifReader::addressText(std::uint64_t address) const
{
    const Radix& radix = givenRadix(m_header[ADDRESS_RADIX]);
    if (radix.base == 16)
        return hexDigits(address);
    if (radix.base == 10)
        return std::to_string(address);
    std::string digits;
    const unsigned bits = radix.base == 8 ? 3 : 1;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + (address & (radix.base - 1))));
        address >>= bits;
    } while (address != 0);
    return digits;
}

} // namespace OrvaneCascade
