#include "VerilogMemReader.h"

#include "NumGeneral.h"
#include "VerilogMemSurvey.h"
#include "VerilogMemText.h"
#include "WordDigits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace OrvaneCascade {

namespace {

enum RecordKind : std::size_t { WORD = 0, ADDRESS = 1 };

constexpr std::array<std::string_view, 2> kRecordKinds{"data", "address"};

// An address beyond every memory is shown by its leading digits and its length past this many digits.
constexpr std::size_t kShownAddressDigits = 20;

using VerilogMemText::anyBelowDigits;
using VerilogMemText::isSeparator;
using VerilogMemText::kAddressBits;

bool startsComment(std::string_view line, std::size_t pos) noexcept
{
    return line.substr(pos, 2) == "//";
}

bool startsBlockComment(std::string_view line, std::size_t pos) noexcept
{
    return line.substr(pos, 2) == "/*";
}

// Where the token at pos ends: at a blank, a "//" or "/*", or the text's end. Words are long
// runs of digits, passed eight at a time.
std::size_t tokenEnd(std::string_view text, std::size_t pos) noexcept
{
    for (;; ++pos) {
        while (pos + 8 <= text.size() && !anyBelowDigits(text.data() + pos))
            pos += 8;
        if (pos == text.size() || isSeparator(text[pos]) || startsComment(text, pos) || startsBlockComment(text, pos))
            return pos;
    }
}

// The digits $readmemh takes that are no value: a RAM image holds only 0 and 1.
struct LogicDigit {
    char digit;
    const char* meaning;
};

constexpr std::array<LogicDigit, 4> kLogicDigits{{
    {'x', "an unknown value"},
    {'X', "an unknown value"},
    {'z', "a high-impedance value"},
    {'Z', "a high-impedance value"},
}};

// The significant digits of an address's text, upper case and without '_'; a long one is
// cut after its first digits and tells its length.
std::string farAddressText(std::string_view digits)
{
    std::string shown;
    std::size_t count = 0;
    for (const char c : digits) {
        if (c == '_' || (c == '0' && count == 0))
            continue;
        if (++count <= kShownAddressDigits)
            shown += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (count > kShownAddressDigits)
        shown += "... (" + std::to_string(count) + " digits)";
    return shown;
}

} // namespace

std::span<const std::string_view> VerilogMemReader::recordKindNames() const
{
    return kRecordKinds;
}

bool VerilogMemReader::parseLine(std::string_view line)
{
    if (!std::exchange(m_inComment, false))
        takeTokens(line, true);
    return true;
}

std::size_t VerilogMemReader::takeLineStart(std::string_view start)
{
    return m_inComment ? start.size() : takeTokens(start, false);
}

void VerilogMemReader::readContent()
{
    ContentFileReader::readContent();
    // The next piece reads on inside the comment.
    if (!m_inBlockComment || (contentContinues() && !contentEnded()))
        return;
    if (m_blockCommentLine == 0)
        throw WholeFileNeeded{};
    throw ContentFileError{CascadeConverter::FILE_MALFORMED, m_blockCommentLine,
                           "the comment opened by '/*' here is not closed by '*/'"};
}

std::unique_ptr<ContentPieceSurvey> VerilogMemReader::makePieceSurvey() const
{
    return std::make_unique<VerilogMemSurvey>();
}

void VerilogMemReader::resumeFrom(const ContentPieceSurvey& survey)
{
    const VerilogMemSurvey::State& start = static_cast<const VerilogMemSurvey&>(survey).start();
    m_address = start.address;
    m_inBlockComment = start.inBlockComment;
}

std::optional<ContentFileError> VerilogMemReader::continueFrom(const ContentFileReader& previous)
{
    const auto& before = static_cast<const VerilogMemReader&>(previous);
    m_words += before.m_words;
    m_allWordsLookBinary = m_allWordsLookBinary && before.m_allWordsLookBinary;
    return std::nullopt;
}

std::size_t VerilogMemReader::takeTokens(std::string_view text, bool atLineEnd)
{
    std::size_t pos = 0;
    for (;;) {
        // A comment between '/*' and '*/' separates as a blank does, across lines too.
        if (m_inBlockComment) {
            const std::size_t close = text.find("*/", pos);
            if (close == std::string_view::npos)
                // A '*' that ends a line's start may begin the close.
                return !atLineEnd && text.back() == '*' ? text.size() - 1 : text.size();
            m_inBlockComment = false;
            pos = close + 2;
        }
        while (pos < text.size() && isSeparator(text[pos]))
            ++pos;
        if (pos == text.size())
            return pos;
        if (startsComment(text, pos)) {
            m_inComment = !atLineEnd;
            return text.size();
        }
        if (startsBlockComment(text, pos)) {
            m_inBlockComment = true;
            m_blockCommentLine = lineCount();
            pos += 2;
            continue;
        }
        const std::size_t end = tokenEnd(text, pos);
        // A token at the end of a line's start may go on, and a '/' there may begin a comment.
        if (end == text.size() && !atLineEnd)
            return pos;
        const std::string_view token = text.substr(pos, end - pos);
        if (token.front() == '@')
            setAddress(token.substr(1));
        else
            putWord(token);
        pos = end;
    }
}

CascadeConverter::FileFormat VerilogMemReader::likelyFormat() const noexcept
{
    return m_words != 0 && m_allWordsLookBinary ? CascadeConverter::VERILOG_MEM_BINARY : CascadeConverter::UNKNOWN_FORMAT;
}

bool VerilogMemReader::looksBinary(std::string_view digits) const noexcept
{
    const std::uint32_t width = sinkWordWidth();
    // A binary reading has refused every other digit by now.
    const bool binaryDigits = m_digitBits == 1 || std::all_of(digits.begin(), digits.end(), [](char c) {
                                  return c == '0' || c == '1' || c == '_';
                              });
    if (!binaryDigits || width <= (width + 3) / 4)
        return false;
    // Most words have no '_': a search for one is much cheaper than a count.
    const auto underscores = digits.find('_') == std::string_view::npos
                                 ? 0
                                 : static_cast<std::size_t>(std::count(digits.begin(), digits.end(), '_'));
    return digits.size() - underscores == width;
}

template <typename Fn>
void VerilogMemReader::forEachDigitFromLow(std::string_view digits, unsigned digitBits, Fn fn) const
{
    bool any = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '_')
            continue;
        const int value = NumGeneral::digitValue(*it);
        if (value < 0 || value >= 1 << digitBits)
            refuseFirstBadDigit(digits, digitBits);
        fn(static_cast<unsigned>(value));
        any = true;
    }
    if (!any)
        fail("a word or address without digits");
}

void VerilogMemReader::refuseFirstBadDigit(std::string_view digits, unsigned digitBits) const
{
    // The digits are taken from the low end; the user reads the line from its start.
    for (const char c : digits) {
        const int value = NumGeneral::digitValue(c);
        if (c != '_' && (value < 0 || value >= 1 << digitBits))
            refuseDigit(c, digitBits);
    }
    refuseDigit(digits.back(), digitBits);
}

void VerilogMemReader::refuseDigit(char c, unsigned digitBits) const
{
    for (const LogicDigit& logic : kLogicDigits)
        if (logic.digit == c)
            fail(describeChar(c) + " (" + logic.meaning + ") cannot be stored in a RAM image");
    fail(describeChar(c) + (digitBits == 4 ? " is not a hexadecimal digit" : " is not a binary digit"));
}

void VerilogMemReader::setAddress(std::string_view digits)
{
    std::uint64_t address = 0;
    bool overflow = false;
    unsigned shift = 0;
    forEachDigitFromLow(digits, 4, [&](unsigned value) {
        if (shift < kAddressBits)
            address |= std::uint64_t{value} << shift;
        else
            overflow = overflow || value != 0;
        shift += 4;
    });
    m_address = address;
    m_farAddress.clear();
    if (overflow)
        m_farAddress = farAddressText(digits);
    countRecord(ADDRESS);
}

std::string VerilogMemReader::addressText() const
{
    return wordAddressText(m_farAddress.empty() ? hexDigits(m_address) : m_farAddress);
}

bool VerilogMemReader::readWord(std::string_view digits, std::uint32_t width, std::uint8_t* word) const
{
    const WordDigits::Status status =
        m_digitBits == 1 ? WordDigits::readBinary(digits, width, word) : WordDigits::readHex(digits, width, word);
    if (status != WordDigits::Status::BAD_DIGIT)
        return status == WordDigits::Status::TOO_WIDE;
    // A '_' or a fault: digit by digit, from a word of zeros again.
    std::fill_n(word, (width + 7) / 8, 0);
    std::uint32_t bit = 0;
    bool tooWide = false;
    forEachDigitFromLow(digits, m_digitBits, [&](unsigned value) {
        const unsigned room = bit < width ? std::min(m_digitBits, width - bit) : 0;
        tooWide = tooWide || (value >> room) != 0;
        if (room != 0)
            word[bit / 8] = static_cast<std::uint8_t>(word[bit / 8] | value << (bit % 8));
        bit += m_digitBits;
    });
    return tooWide;
}

void VerilogMemReader::putWord(std::string_view digits)
{
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> word{};
    const std::uint32_t width = std::min(sinkWordWidth(), CascadeConverter::kMaxWidth);
    const bool tooWide = readWord(digits, width, word.data());
    const std::size_t wordBytes = (width + 7) / 8;
    // Past every memory: refused here, where the address's digits are known. The sink refuses
    // the nearer ones.
    if (!m_farAddress.empty())
        fail(CascadeConverter::FILE_BEYOND_MEMORY, "data at " + addressText() + " lies beyond " + sinkMemoryText());
    if (tooWide)
        fail(CascadeConverter::FILE_WORD_TOO_WIDE, "the word at " + addressText() + " does not fit the port's "
                                                       + std::to_string(width) + " bits");
    emit(m_address * wordBytes, word.data(), wordBytes);
    if (++m_address >> kAddressBits != 0)
        m_farAddress = hexDigits(m_address);
    countRecord(WORD);
    ++m_words;
    m_allWordsLookBinary = m_allWordsLookBinary && looksBinary(digits);
}

} // namespace OrvaneCascade
