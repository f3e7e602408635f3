#include "VerilogMemSurvey.h"

#include "ContentInputFile.h"
#include "NumGeneral.h"
#include "VerilogMemText.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace OrvaneCascade {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 18;
constexpr std::uint64_t kBeyond = std::uint64_t{1} << VerilogMemText::kAddressBits;

constexpr bool isLineEnd(char c) noexcept
{
    return c == '\n' || c == '\r';
}

constexpr bool endsToken(char c) noexcept
{
    return VerilogMemText::isSeparator(c) || isLineEnd(c);
}

// The reader's tokens counted, without their digits read: words, "@address" tokens with their
// values, comments skipped. Text that the reader refuses may count anything: the piece it lies
// in fails, and what follows it is never read.
class Scanner {
public:
    explicit Scanner(bool inBlockComment) : m_mode(inBlockComment ? Mode::BLOCK_COMMENT : Mode::BETWEEN) {}

    void take(const char* text, std::size_t size)
    {
        std::size_t i = 0;
        while (i < size) {
            if (m_slash) {
                m_slash = false;
                if (text[i] == '/' || text[i] == '*') {
                    endToken();
                    m_mode = text[i] == '/' ? Mode::LINE_COMMENT : Mode::BLOCK_COMMENT;
                    ++i;
                    continue;
                }
                // The '/' was a token's own character.
                if (m_mode == Mode::BETWEEN)
                    startWord();
            }
            switch (m_mode) {
            case Mode::BETWEEN: i = between(text, size, i); break;
            case Mode::WORD: i = inWord(text, size, i); break;
            case Mode::ADDRESS: i = inAddress(text, size, i); break;
            case Mode::LINE_COMMENT: i = inLineComment(text, size, i); break;
            case Mode::BLOCK_COMMENT: i = inBlockComment(text, size, i); break;
            }
        }
    }

    VerilogMemSurvey::Scan finish()
    {
        if (m_slash && m_mode == Mode::BETWEEN)
            startWord();
        endToken();
        m_scan.endsInBlockComment = m_mode == Mode::BLOCK_COMMENT;
        return m_scan;
    }

private:
    enum class Mode { BETWEEN, WORD, ADDRESS, LINE_COMMENT, BLOCK_COMMENT };

    void startWord() noexcept
    {
        ++m_scan.words;
        m_mode = Mode::WORD;
    }
    void endToken() noexcept
    {
        if (m_mode == Mode::ADDRESS) {
            m_scan.addressGiven = true;
            m_scan.address = m_address;
            m_scan.wordsBeforeAddress = m_scan.words;
        }
        if (m_mode == Mode::WORD || m_mode == Mode::ADDRESS)
            m_mode = Mode::BETWEEN;
    }

    // Whether c ends the token under way, or may: a '/' waits for the character after it.
    bool stopsToken(char c) noexcept
    {
        if (c == '/')
            m_slash = true;
        else if (endsToken(c))
            endToken();
        else
            return false;
        return true;
    }

    std::size_t between(const char* text, std::size_t size, std::size_t i)
    {
        for (; i < size; ++i) {
            const char c = text[i];
            if (endsToken(c))
                continue;
            if (c == '/') {
                m_slash = true;
            } else if (c == '@') {
                m_mode = Mode::ADDRESS;
                m_address = 0;
            } else {
                startWord();
            }
            return i + 1;
        }
        return i;
    }

    std::size_t inWord(const char* text, std::size_t size, std::size_t i)
    {
        for (;; ++i) {
            while (i + 8 <= size && !VerilogMemText::anyBelowDigits(text + i))
                i += 8;
            if (i == size)
                return i;
            if (stopsToken(text[i]))
                return i + 1;
        }
    }

    std::size_t inAddress(const char* text, std::size_t size, std::size_t i)
    {
        for (; i < size; ++i) {
            const char c = text[i];
            if (stopsToken(c))
                return i + 1;
            const int value = NumGeneral::digitValue(c);
            // A value past every memory stays there. Any other character fails the reader here.
            if (value >= 0 && value < 16)
                m_address = std::min(kBeyond, m_address << 4 | static_cast<unsigned>(value));
        }
        return i;
    }

    std::size_t inLineComment(const char* text, std::size_t size, std::size_t i)
    {
        for (; i < size; ++i)
            if (isLineEnd(text[i])) {
                m_mode = Mode::BETWEEN;
                return i + 1;
            }
        return i;
    }

    std::size_t inBlockComment(const char* text, std::size_t size, std::size_t i)
    {
        if (m_star) {
            m_star = false;
            if (text[i] == '/') {
                m_mode = Mode::BETWEEN;
                return i + 1;
            }
        }
        const auto* star = static_cast<const char*>(std::memchr(text + i, '*', size - i));
        if (!star)
            return size;
        const auto at = static_cast<std::size_t>(star - text);
        if (at + 1 == size) {
            m_star = true;
            return size;
        }
        if (text[at + 1] == '/')
            m_mode = Mode::BETWEEN;
        return at + (text[at + 1] == '/' ? 2 : 1);
    }

    Mode m_mode;
    // A '/' came last, in a token or between tokens: with the next character it may open a comment.
    bool m_slash = false;
    // Inside a comment a '*' came last: with the next character it may close it.
    bool m_star = false;
    std::uint64_t m_address = 0;
    VerilogMemSurvey::Scan m_scan;
};

} // namespace

void VerilogMemSurvey::survey(const ContentInputFile& file, std::uint64_t begin, std::uint64_t end)
{
    m_file = &file;
    m_begin = begin;
    m_end = end;
    m_fromOutside = scan(false);
}

VerilogMemSurvey::Scan VerilogMemSurvey::scanParts(std::span<const std::string_view> parts, bool inBlockComment)
{
    Scanner scanner(inBlockComment);
    for (const std::string_view part : parts)
        scanner.take(part.data(), part.size());
    return scanner.finish();
}

VerilogMemSurvey::Scan VerilogMemSurvey::scan(bool inBlockComment) const
{
    Scanner scanner(inBlockComment);
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    for (std::uint64_t at = m_begin; at < m_end;) {
        const std::size_t got = m_file->readAt(at, chunk.get(), static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, m_end - at)));
        if (got == 0)
            break;
        scanner.take(chunk.get(), got);
        at += got;
    }
    return scanner.finish();
}

bool VerilogMemSurvey::follow(const ContentPieceSurvey* previous)
{
    if (previous)
        m_start = static_cast<const VerilogMemSurvey*>(previous)->m_after;
    if (m_start.address >= kBeyond)
        return false;
    const Scan piece = m_start.inBlockComment ? scan(true) : m_fromOutside;
    m_after.inBlockComment = piece.endsInBlockComment;
    m_after.address = piece.addressGiven ? piece.address + (piece.words - piece.wordsBeforeAddress) : m_start.address + piece.words;
    return true;
}

} // namespace OrvaneCascade
