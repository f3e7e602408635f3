// The clipboard's text of words (copy, paste with its refusals and its plan) and the fill
// patterns read from the fill dialog's texts, as tables over small memories. Qt-free: this
// test links no Qt.

#include "FillPattern.h"
#include "WordListText.h"

#include "OrvaneCascade.h"
#include "OrvaneRange.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using NumGeneral::BINARY;
using NumGeneral::DECIMAL;
using NumGeneral::HEXADECIMAL;
using NumGeneral::NumFormat;
using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneCascade::CascadeCalculator::UserLayerConfig;
using OrvaneUtils::UnlimitedVoid;
using ZoziriEditor::FillPattern;
using ZoziriEditor::WordCodec;
using namespace ZoziriEditor::WordListText;

constexpr auto kWrite = CascadeConverter::WRITE_PORT;
constexpr auto kRead = CascadeConverter::READ_PORT;
using Words = std::vector<std::string>;

UserLayerConfig ram(std::uint32_t writeDepth, std::uint32_t writeWidth, std::uint32_t readDepth, std::uint32_t readWidth)
{
    return UserLayerConfig{.readDepth = readDepth, .readWidth = readWidth, .writeDepth = writeDepth, .writeWidth = writeWidth};
}

UnlimitedVoid hexWord(const std::string& text, unsigned width)
{
    UnlimitedVoid word;
    EXPECT_EQ(WordCodec(HEXADECIMAL, width).decode(text, word), WordCodec::WORD_VALID) << text;
    return word;
}

// The range's words as hexadecimal cells.
Words hexWords(const CascadeRange& range, std::uint32_t first, std::uint32_t last)
{
    const WordCodec codec(HEXADECIMAL, range.width());
    std::vector<std::uint8_t> bytes((last - first + 1) * range.wordBytes());
    range.readWords(first, last - first + 1, bytes.data());
    Words words;
    for (std::uint32_t i = 0; i <= last - first; ++i)
        words.push_back(codec.encode(UnlimitedVoid(bytes.data() + i * range.wordBytes(), range.wordBytes(), range.width())));
    return words;
}

Words parsedHexWords(const ParsedWords& parsed, unsigned width)
{
    const WordCodec codec(HEXADECIMAL, width);
    Words words;
    for (std::size_t i = 0; i < parsed.count; ++i)
        words.push_back(codec.encode(UnlimitedVoid(parsed.bytes.data() + i * codec.wordBytes(), codec.wordBytes(), width)));
    return words;
}

TEST(WordListText, CopyWritesOneCellTextPerLineWithUnwrittenWordsAsTheDefault)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CascadeRange bytes(converter, kWrite);
    bytes.fillSequence(0, 5, hexWord("1", 8), hexWord("1", 8), false);
    converter.setDefaultWord(hexWord("AB", 8), kWrite);
    CascadeRange words(converter, kRead);
    struct Case {
        const CascadeRange* range;
        NumFormat format;
        std::uint32_t first;
        std::uint32_t last;
        std::string text;
    };
    const Case cases[] = {
        {&bytes, HEXADECIMAL, 0, 2, "01\n02\n03\n"},
        {&bytes, HEXADECIMAL, 5, 7, "06\nAB\nAB\n"},
        {&bytes, BINARY, 9, 9, "10101011\n"},
        {&bytes, DECIMAL, 4, 6, "5\n6\n171\n"},
        {&words, HEXADECIMAL, 0, 2, "04030201\nABAB0605\nABABABAB\n"},
        {&words, DECIMAL, 3, 3, "2880154539\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyText(*c.range, c.first, c.last, WordCodec(c.format, c.range->width())), c.text)
            << c.first << ".." << c.last << " in format " << c.format;
    EXPECT_THROW(copyText(bytes, 15, 16, WordCodec(HEXADECIMAL, 8)), std::out_of_range);
    EXPECT_THROW(copyText(bytes, 3, 2, WordCodec(HEXADECIMAL, 8)), std::out_of_range);
    CascadeConverter wide(ram(2, 576, 2, 576));
    EXPECT_EQ(copyText(CascadeRange(wide, kRead), 0, 0, WordCodec(HEXADECIMAL, 576)), std::string(144, '0') + "\n");
    EXPECT_THROW(copyText(CascadeRange(wide, kRead), 0, 0, WordCodec(DECIMAL, 576)), std::invalid_argument);
}

TEST(WordListText, PastedTextIsReadAsWordsOrRefusedAtTheFirstBadWord)
{
    struct Case {
        const char* what;
        NumFormat format;
        unsigned width;
        std::string text;
        Words words;
        Refusal refusal;
    };
    const Case cases[] = {
        {"every separator", HEXADECIMAL, 8, "1 2\t3\n4\r\n5,6\r7", {"01", "02", "03", "04", "05", "06", "07"}, {}},
        {"a C list with commas at the line ends", HEXADECIMAL, 8, "0x1F, 0X20,\n  0x21,\n",
         {"1F", "20", "21"}, {}},
        {"binary prefixes", BINARY, 3, "0b101 0B1 11", {"5", "1", "3"}, {}},
        {"0b is hexadecimal digits in hexadecimal", HEXADECIMAL, 12, "0b1", {"0B1"}, {}},
        {"a spreadsheet column", DECIMAL, 32, "10\n20\n4294967295\n", {"0000000A", "00000014", "FFFFFFFF"}, {}},
        {"the widest word", HEXADECIMAL, 576, std::string(144, 'f'), {std::string(144, 'F')}, {}},
        {"nothing", HEXADECIMAL, 8, "", {}, {}},
        {"blanks and line ends only", HEXADECIMAL, 8, " \r\n\t\n", {}, {}},
        {"0x in binary", BINARY, 8, "1 0x1", {}, {WordCodec::WORD_NOT_A_NUMBER, 2, "0x1"}},
        {"a prefix alone", HEXADECIMAL, 8, "0x", {}, {WordCodec::WORD_NOT_A_NUMBER, 1, "0x"}},
        {"a letter", HEXADECIMAL, 8, "1 2 12G", {}, {WordCodec::WORD_NOT_A_NUMBER, 3, "12G"}},
        {"another separator", DECIMAL, 8, "1;2", {}, {WordCodec::WORD_NOT_A_NUMBER, 1, "1;2"}},
        {"too wide for the port", HEXADECIMAL, 8, "FF 100", {}, {WordCodec::WORD_TOO_WIDE, 2, "100"}},
        {"too wide for one bit", BINARY, 1, "1 0 10", {}, {WordCodec::WORD_TOO_WIDE, 3, "10"}},
        {"too large for decimal", DECIMAL, 576, "4294967296", {}, {WordCodec::WORD_TOO_LARGE_FOR_DEC, 1, "4294967296"}},
        {"an empty cell", HEXADECIMAL, 8, "1,,2", {}, {WordCodec::WORD_INVALID, 2, ""}},
        {"an empty cell between blanks", HEXADECIMAL, 8, "1, ,2", {}, {WordCodec::WORD_INVALID, 2, ""}},
        {"an empty cell between tabs", HEXADECIMAL, 8, "1\t\t3", {}, {WordCodec::WORD_INVALID, 2, ""}},
        {"an empty cell at a line's start", HEXADECIMAL, 8, "1,2\n,4", {}, {WordCodec::WORD_INVALID, 3, ""}},
        {"a tab at a line's start", HEXADECIMAL, 8, "1\t2\r\n\t4", {}, {WordCodec::WORD_INVALID, 3, ""}},
        {"a comma closing a line and one opening the next", HEXADECIMAL, 8, "1,\n,3", {}, {WordCodec::WORD_INVALID, 2, ""}},
        {"an empty cell at the text's start", HEXADECIMAL, 8, " ,1", {}, {WordCodec::WORD_INVALID, 1, ""}},
        {"the first empty cell of several", HEXADECIMAL, 8, "1\t\t\t4 G", {}, {WordCodec::WORD_INVALID, 2, ""}},
        {"tabs and commas closing lines and the text", HEXADECIMAL, 8, "1\t2\t\t\n3,\n\t\n4,",
         {"01", "02", "03", "04"}, {}},
        {"a bad word before an empty cell", HEXADECIMAL, 8, "G,,1", {}, {WordCodec::WORD_NOT_A_NUMBER, 1, "G"}},
        {"more digits than any word", HEXADECIMAL, 576, "1" + std::string(144, '0'), {},
         {WordCodec::WORD_INVALID, 1, "1" + std::string(144, '0')}},
    };
    for (const Case& c : cases) {
        const ParsedWords parsed = parseText(c.text, WordCodec(c.format, c.width));
        EXPECT_EQ(parsedHexWords(parsed, c.width), c.words) << c.what;
        EXPECT_EQ(parsed.refusal.status, c.refusal.status) << c.what;
        EXPECT_EQ(parsed.refusal.position, c.refusal.position) << c.what;
        EXPECT_EQ(parsed.refusal.word, c.refusal.word) << c.what;
    }
    EXPECT_EQ(refusalDetails(Refusal{WordCodec::WORD_NOT_A_NUMBER, 3, "12G"}), "word 3: \"12G\"");
    EXPECT_EQ(refusalDetails(Refusal{PAST_LAST_ADDRESS, 5, ""}), "word 5");
}

TEST(WordListText, ATextOfMoreWordsThanAskedForIsCountedOnly)
{
    const WordCodec codec(HEXADECIMAL, 8);
    struct Case {
        std::string text;
        std::size_t maxCount;
        std::size_t count;
        Words words;
        Refusal refusal;
    };
    const Case cases[] = {
        {"1 2 3", 3, 3, {"01", "02", "03"}, {}},
        {"1 2 3", 2, 3, {}, {}},
        // The count comes first: words past the room are not read at all.
        {"1 G 3 4", 3, 4, {}, {}},
        {"1 G 3 4", 4, 0, {}, {WordCodec::WORD_NOT_A_NUMBER, 2, "G"}},
        {"1,,3", 2, 3, {}, {}},
    };
    for (const Case& c : cases) {
        const ParsedWords parsed = parseText(c.text, codec, c.maxCount);
        EXPECT_EQ(parsed.count, c.count) << c.text << " up to " << c.maxCount;
        EXPECT_EQ(parsed.refusal.position, c.refusal.position) << c.text << " up to " << c.maxCount;
        if (parsed.count > c.maxCount)
            EXPECT_TRUE(parsed.bytes.empty()) << "a text past the room is held: " << c.text;
        else
            EXPECT_EQ(parsedHexWords(parsed, 8), c.words) << c.text << " up to " << c.maxCount;
    }
}

TEST(WordListText, APasteGoesFromTheSelectionsStartOrFillsItWithItsOneWord)
{
    struct Case {
        std::uint32_t selFirst;
        std::uint32_t selLast;
        std::size_t count;
        std::uint32_t first;
        std::uint32_t last;
        bool fills;
        Refusal refusal;
    };
    const Case cases[] = {
        {3, 3, 1, 3, 3, false, {}},
        {3, 10, 1, 3, 10, true, {}},
        {3, 10, 4, 3, 6, false, {}},
        {3, 4, 5, 3, 7, false, {}},
        {12, 12, 4, 12, 15, false, {}},
        {0, 15, 16, 0, 15, false, {}},
        {15, 15, 1, 15, 15, false, {}},
        {12, 12, 5, 12, 0, false, {PAST_LAST_ADDRESS, 5, ""}},
        {0, 3, 17, 0, 0, false, {PAST_LAST_ADDRESS, 17, ""}},
        {0, 0, 0, 0, 0, false, {WordCodec::WORD_INVALID, 1, ""}},
    };
    for (const Case& c : cases) {
        const PastePlan plan = planPaste(c.selFirst, c.selLast, c.count, 16);
        const std::string what = std::to_string(c.count) + " words into " + std::to_string(c.selFirst) + ".."
                                 + std::to_string(c.selLast);
        EXPECT_EQ(plan.refusal.status, c.refusal.status) << what;
        EXPECT_EQ(plan.refusal.position, c.refusal.position) << what;
        if (plan.refusal.refused())
            continue;
        EXPECT_EQ(plan.first, c.first) << what;
        EXPECT_EQ(plan.last, c.last) << what;
        EXPECT_EQ(plan.fillsSelection, c.fills) << what;
    }
}

TEST(WordListText, StoredPastesPutTheWordsOrFillTheSelectionAndRefusedOnesNothing)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CascadeRange range(converter, kWrite);
    const WordCodec codec(HEXADECIMAL, 8);
    const ParsedWords three = parseText("A B C", codec);
    storePaste(range, planPaste(2, 9, three.count, 16), three);
    const ParsedWords one = parseText("7", codec);
    storePaste(range, planPaste(10, 12, one.count, 16), one);
    EXPECT_EQ(hexWords(range, 0, 13), (Words{"00", "00", "0A", "0B", "0C", "00", "00", "00", "00", "00", "07", "07", "07", "00"}));
    EXPECT_FALSE(range.isWritten(5));
    EXPECT_THROW(storePaste(range, planPaste(14, 14, three.count, 16), three), std::logic_error);
    EXPECT_THROW(storePaste(range, planPaste(0, 0, 1, 16), parseText("1 G", codec)), std::logic_error);
    EXPECT_FALSE(range.isWritten(14));
    EXPECT_FALSE(range.isWritten(0));
}

// What a copy writes, a paste reads back to the same words, through either port of each width.
TEST(WordListText, CopiedWordsPasteBackAsTheSameWords)
{
    const UserLayerConfig shapes[] = {ram(1024, 8, 256, 32), ram(64, 1, 2, 32), ram(64, 7, 16, 28), ram(8, 576, 8, 576)};
    std::mt19937 random(13);
    for (const UserLayerConfig& shape : shapes)
        for (const auto port : {kWrite, kRead})
            for (const NumFormat format : {HEXADECIMAL, BINARY, DECIMAL}) {
                CascadeConverter source(shape);
                CascadeRange from(source, port);
                const WordCodec codec(format, from.width());
                if (!codec.canShow())
                    continue;
                std::vector<std::uint8_t> bytes(from.depth() * from.wordBytes());
                for (std::uint8_t& byte : bytes)
                    byte = static_cast<std::uint8_t>(random());
                from.storeWords(0, bytes.data(), from.depth() / 2);
                const std::string text = copyText(from, 0, from.depth() - 1, codec);
                CascadeConverter target(shape);
                CascadeRange to(target, port);
                const ParsedWords parsed = parseText(text, codec);
                ASSERT_FALSE(parsed.refusal.refused()) << refusalDetails(parsed.refusal);
                storePaste(to, planPaste(0, 0, parsed.count, to.depth()), parsed);
                EXPECT_EQ(hexWords(to, 0, to.depth() - 1), hexWords(from, 0, from.depth() - 1))
                    << from.width() << " bits in format " << format;
            }
}

TEST(FillPattern, TheDialogsTextsBecomeAPatternOrARefusalOfTheFirstBadText)
{
    struct Case {
        const char* what;
        FillPattern::Kind kind;
        FillPattern::Texts texts;
        Words filled;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a word", FillPattern::CONSTANT, {"A5", "", ""}, {"A5", "A5", "A5", "A5"}, {}},
        {"counting up past the top", FillPattern::INCREMENT, {"FE", "1", ""}, {"FE", "FF", "00", "01"}, {}},
        {"counting down past zero", FillPattern::DECREMENT, {"1", "1", ""}, {"01", "00", "FF", "FE"}, {}},
        {"by a large step", FillPattern::INCREMENT, {"0", "80", ""}, {"00", "80", "00", "80"}, {}},
        {"a list repeated", FillPattern::REPEAT, {"", "", "1 2, 3"}, {"01", "02", "03", "01"}, {}},
        {"an empty word", FillPattern::CONSTANT, {"", "", ""}, {}, {WordCodec::WORD_INVALID, 1, ""}},
        {"a bad start", FillPattern::INCREMENT, {"G", "1", ""}, {}, {WordCodec::WORD_NOT_A_NUMBER, 1, "G"}},
        {"a step too wide", FillPattern::DECREMENT, {"1", "100", ""}, {}, {WordCodec::WORD_TOO_WIDE, 2, "100"}},
        {"the start's fault first", FillPattern::INCREMENT, {"G", "100", ""}, {}, {WordCodec::WORD_NOT_A_NUMBER, 1, "G"}},
        {"an empty list", FillPattern::REPEAT, {"", "", " "}, {}, {WordCodec::WORD_INVALID, 1, ""}},
        {"a list word too wide", FillPattern::REPEAT, {"", "", "1 2 300"}, {}, {WordCodec::WORD_TOO_WIDE, 3, "300"}},
    };
    const WordCodec codec(HEXADECIMAL, 8);
    for (const Case& c : cases) {
        Refusal refusal;
        const FillPattern pattern = FillPattern::parse(c.kind, c.texts, codec, refusal);
        EXPECT_EQ(refusal.status, c.refusal.status) << c.what;
        EXPECT_EQ(refusal.position, c.refusal.position) << c.what;
        EXPECT_EQ(refusal.word, c.refusal.word) << c.what;
        if (refusal.refused())
            continue;
        CascadeConverter converter(ram(16, 8, 4, 32));
        CascadeRange range(converter, kWrite);
        pattern.apply(range, 3, 6);
        EXPECT_EQ(hexWords(range, 3, 6), c.filled) << c.what;
        EXPECT_FALSE(range.isWritten(2)) << c.what;
        EXPECT_FALSE(range.isWritten(7)) << c.what;
    }
}

TEST(FillPattern, APatternIsToldBackAsTheTextsThatReadIt)
{
    const WordCodec codec(HEXADECIMAL, 8);
    const FillPattern::Texts given[] = {{"A", "", ""}, {"0F", "01", ""}, {"", "", "0x1,2 3"}};
    const FillPattern::Kind kinds[] = {FillPattern::CONSTANT, FillPattern::DECREMENT, FillPattern::REPEAT};
    const FillPattern::Texts told[] = {{"A", "", ""}, {"F", "1", ""}, {"", "", "1 2 3"}};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        Refusal refusal;
        const FillPattern pattern = FillPattern::parse(kinds[i], given[i], codec, refusal);
        ASSERT_FALSE(refusal.refused());
        const FillPattern::Texts texts = pattern.describe(codec);
        EXPECT_EQ(texts.start, told[i].start);
        EXPECT_EQ(texts.step, told[i].step);
        EXPECT_EQ(texts.pattern, told[i].pattern);
    }
}

} // namespace
