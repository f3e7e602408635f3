// The content changes on the undo stack, alone (no dialog): each kind of change undone gives
// back every word, written flag and default of both ports exactly, redone gives the change
// again; default value keystrokes of one visit are one step; the history keeps its budget by
// dropping the oldest steps and says so; a failed change leaves memory and stack alone.

#include "ContentChangeCommand.h"
#include "ContentHistory.h"
#include "WordListText.h"

#include "OrvaneCascade.h"
#include "OrvaneRange.h"
#include "TestApplication.h"

#include <QAction>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneCascade::CascadeCalculator::UserLayerConfig;
using OrvaneUtils::UnlimitedVoid;
using ZoziriEditor::ContentChangeCommand;
using ZoziriEditor::ContentHistory;
using ZoziriEditor::WordCodec;
using Port = CascadeConverter::MemoryPort;
using Kind = ContentChangeCommand::Kind;

constexpr Port kWrite = CascadeConverter::WRITE_PORT;
constexpr Port kRead = CascadeConverter::READ_PORT;

UserLayerConfig ram(std::uint32_t writeDepth, std::uint32_t writeWidth, std::uint32_t readDepth, std::uint32_t readWidth)
{
    return UserLayerConfig{.readDepth = readDepth, .readWidth = readWidth, .writeDepth = writeDepth, .writeWidth = writeWidth};
}

UnlimitedVoid hexWord(const std::string& text, unsigned width)
{
    UnlimitedVoid word;
    EXPECT_EQ(WordCodec(NumGeneral::HEXADECIMAL, width).decode(text, word), WordCodec::WORD_VALID) << text;
    return word;
}

// Everything a user can see of the memory: both ports' words, written flags and defaults.
struct Content {
    std::string words[2];
    std::vector<bool> written[2];
    std::string defaults[2];
    friend bool operator==(const Content&, const Content&) = default;
};

Content contentOf(CascadeConverter& converter)
{
    Content content;
    for (const Port port : {kWrite, kRead}) {
        CascadeRange range(converter, port);
        const WordCodec codec(NumGeneral::HEXADECIMAL, range.width());
        content.words[port] = ZoziriEditor::WordListText::copyText(range, 0, range.depth() - 1, codec);
        for (std::uint32_t a = 0; a < range.depth(); ++a)
            content.written[port].push_back(range.isWritten(a));
        content.defaults[port] = codec.encode(converter.getDefaultWord(port));
    }
    return content;
}

// What the history told of an undo or a redo.
struct Step {
    Kind kind;
    Port port;
    std::uint32_t first;
    std::uint32_t count;
    bool undone;
};

void recordSteps(ContentHistory& history, std::vector<Step>& steps)
{
    QObject::connect(&history, &ContentHistory::stepped, [&steps](const ContentChangeCommand& command, bool undone) {
        steps.push_back(Step{command.kind(), command.port(), command.first(), command.wordCount(), undone});
    });
}

class ContentHistoryTest : public testing::Test {
protected:
    void SetUp() override { testApplication(); }
    QUndoStack stack;
};

TEST_F(ContentHistoryTest, EveryKindOfChangeIsUndoneAndRedoneExactlyThroughEitherPort)
{
    struct Case {
        const char* what;
        UserLayerConfig shape;
        Port port;
        Kind kind;
        const char* undoText;
        std::uint32_t first;
        std::uint32_t last;
        std::function<void(CascadeConverter&)> change;
    };
    const Case cases[] = {
        {"a cell", ram(1024, 8, 256, 32), kRead, ContentChangeCommand::EDIT, "Undo Edit", 7, 7,
         [](CascadeConverter& c) { c.getMemory(kRead)[7] = hexWord("12345678", 32); }},
        {"a paste", ram(1024, 8, 256, 32), kWrite, ContentChangeCommand::PASTE, "Undo Paste", 1020, 1023,
         [](CascadeConverter& c) {
             CascadeRange range(c, kWrite);
             const auto words = ZoziriEditor::WordListText::parseText("1 2 3 4", WordCodec(NumGeneral::HEXADECIMAL, 8));
             ZoziriEditor::WordListText::storePaste(range, ZoziriEditor::WordListText::planPaste(1020, 1020, 4, 1024), words);
         }},
        {"a fill of one-bit words", ram(64, 1, 2, 32), kWrite, ContentChangeCommand::FILL, "Undo Fill", 3, 40,
         [](CascadeConverter& c) { CascadeRange(c, kWrite).fillSequence(3, 40, UnlimitedVoid(0, 1), UnlimitedVoid(1, 1), false); }},
        {"a fill of 576-bit words", ram(16, 288, 8, 576), kRead, ContentChangeCommand::FILL, "Undo Fill", 0, 7,
         [](CascadeConverter& c) { CascadeRange(c, kRead).fill(0, 7, hexWord(std::string(144, 'C'), 576)); }},
        {"a clear", ram(1024, 8, 256, 32), kRead, ContentChangeCommand::CLEAR, "Undo Clear", 2, 200,
         [](CascadeConverter& c) { CascadeRange(c, kRead).clear(2, 200); }},
        {"an import", ram(64, 7, 16, 28), kWrite, ContentChangeCommand::IMPORT, "Undo Import", 0, 63,
         [](CascadeConverter& c) { CascadeRange(c, kRead).fill(0, 15, hexWord("ABCDEF0", 28)); }},
        {"a reset", ram(1024, 8, 256, 32), kRead, ContentChangeCommand::RESET, "Undo Reset", 0, 255,
         [](CascadeConverter& c) {
             c.getMemory(kRead).eraseAllData();
             c.setDefaultWord(UnlimitedVoid(0, 32), kRead);
         }},
        {"a default value", ram(16, 288, 8, 576), kWrite, ContentChangeCommand::DEFAULT_VALUE, "Undo Default Value", 0, 0,
         [](CascadeConverter& c) { c.setDefaultWord(hexWord("5", 288), kWrite); }},
    };
    for (const Case& c : cases) {
        CascadeConverter converter(c.shape);
        // Something written and a default of its own, so that both must come back.
        CascadeRange(converter, kWrite).fillSequence(0, converter.getMemory(kWrite).getDataDepth() / 2,
                                                     UnlimitedVoid(1, 1), UnlimitedVoid(3, 32), false);
        const Port narrow = converter.getMemory(kWrite).getDataWidth() <= converter.getMemory(kRead).getDataWidth() ? kWrite : kRead;
        converter.setDefaultWord(UnlimitedVoid(1, converter.getMemory(narrow).getDataWidth()), narrow);
        const Content before = contentOf(converter);

        ContentHistory history(stack, ContentHistory::budgetFor(converter));
        std::vector<Step> steps;
        recordSteps(history, steps);
        history.push(std::make_unique<ContentChangeCommand>(converter, c.port, c.kind, c.first, c.last,
                                                            [&] { c.change(converter); }));
        const Content after = contentOf(converter);
        EXPECT_NE(after, before) << c.what << ": the change changed nothing";
        EXPECT_EQ(stack.createUndoAction(&history)->text().toStdString(), c.undoText) << c.what;
        stack.undo();
        EXPECT_EQ(contentOf(converter), before) << c.what << ", undone";
        stack.redo();
        EXPECT_EQ(contentOf(converter), after) << c.what << ", redone";
        stack.undo();
        EXPECT_EQ(contentOf(converter), before) << c.what << ", undone again";
        ASSERT_EQ(steps.size(), 3u) << c.what;
        EXPECT_EQ(steps[0].kind, c.kind) << c.what;
        EXPECT_EQ(steps[0].port, c.port) << c.what;
        EXPECT_EQ(steps[0].first, c.first) << c.what;
        EXPECT_EQ(steps[0].count, c.last - c.first + 1) << c.what;
        EXPECT_EQ((std::vector<bool>{steps[0].undone, steps[1].undone, steps[2].undone}), (std::vector<bool>{true, false, true}));
        stack.clear();
    }
}

std::unique_ptr<ContentChangeCommand> defaultChange(CascadeConverter& converter, Port port, std::uint32_t unit, int visit)
{
    const unsigned width = converter.getMemory(port).getDataWidth();
    return std::make_unique<ContentChangeCommand>(converter, port, ContentChangeCommand::DEFAULT_VALUE, 0, 0,
                                                  [&converter, port, unit, width] {
                                                      converter.setDefaultWord(UnlimitedVoid(unit, width), port);
                                                  },
                                                  visit);
}

TEST_F(ContentHistoryTest, TheKeystrokesOfOneVisitToTheDefaultEditAreOneStep)
{
    CascadeConverter converter(ram(8, 8, 8, 8));
    ContentHistory history(stack, ContentHistory::budgetFor(converter));
    const auto defaultUnit = [&] { return converter.getDefaultWord(kWrite).getBytes()[0]; };
    for (const std::uint32_t unit : {0x1u, 0x12u, 0x1Fu})
        history.push(defaultChange(converter, kWrite, unit, 1));
    EXPECT_EQ(stack.count(), 1);
    history.push(defaultChange(converter, kWrite, 0x2, 2));
    history.push(defaultChange(converter, kWrite, 0x23, 2));
    history.push(defaultChange(converter, kRead, 0x44, 2));
    history.push(defaultChange(converter, kRead, 0x45, 0));
    history.push(defaultChange(converter, kRead, 0x46, 0));
    EXPECT_EQ(stack.count(), 5) << "another visit, the other port's edit and unnumbered changes are steps of their own";
    const std::uint32_t expected[] = {0x45, 0x44, 0x23, 0x1F, 0x00};
    for (const std::uint32_t unit : expected) {
        stack.undo();
        EXPECT_EQ(defaultUnit(), unit);
    }
}

// On a memory above the smallest budget, all written: the first whole fill keeps the whole
// image, and every constant fill after it a page or two, so that all of them stay.
TEST_F(ContentHistoryTest, ConstantFillsOfAWholeLargeMemoryInARowEachStay)
{
    CascadeConverter converter(ram(1048575, 160, 1048575, 160));
    CascadeRange range(converter, kWrite);
    ASSERT_GT(range.contentBytes(), ContentHistory::kMinimumBudget);
    range.fillSequence(0, range.depth() - 1, UnlimitedVoid(1, 160), UnlimitedVoid(7, 160), false);
    ContentHistory history(stack, ContentHistory::budgetFor(converter));
    for (std::uint32_t value = 1; value <= 10; ++value)
        history.push(std::make_unique<ContentChangeCommand>(converter, kWrite, ContentChangeCommand::FILL, 0,
                                                            range.depth() - 1, [&range, value] {
                                                                range.fill(0, range.depth() - 1, UnlimitedVoid(value, 160));
                                                            }));
    EXPECT_EQ(stack.count(), 10);
    EXPECT_LE(history.savedBytes(), history.budget());
    for (std::uint32_t value = 10; value >= 2; --value) {
        stack.undo();
        EXPECT_EQ(UnlimitedVoid(converter.getMemory(kWrite)[range.depth() - 1]), UnlimitedVoid(value - 1, 160));
    }
    stack.undo();
    EXPECT_EQ(UnlimitedVoid(converter.getMemory(kWrite)[2]), UnlimitedVoid(15, 160)) << "the sequence is back";
}

// A memory of four pages, all written, so that a change of one page keeps that page.
class BoundedHistory : public ContentHistoryTest {
protected:
    BoundedHistory() : converter(ram(200000, 8, 50000, 32)), range(converter, kWrite)
    {
        range.fill(0, range.depth() - 1, UnlimitedVoid(0xEE, 8));
    }
    std::unique_ptr<ContentChangeCommand> fillPage(int page, std::uint32_t value)
    {
        const auto first = static_cast<std::uint32_t>(page * 65536);
        return std::make_unique<ContentChangeCommand>(converter, kWrite, ContentChangeCommand::FILL, first, first + 9,
                                                      [this, first, value] { range.fill(first, first + 9, UnlimitedVoid(value, 8)); });
    }
    std::uint32_t wordAt(std::uint32_t address) { return UnlimitedVoid(converter.getMemory(kWrite)[address]).getBytes()[0]; }

    CascadeConverter converter;
    CascadeRange range;
};

TEST_F(BoundedHistory, TheOldestStepsGoWhenTheKeptPagesExceedTheBudgetAndTheDropIsTold)
{
    ContentHistory probe(stack, 0);
    probe.push(fillPage(0, 1));
    const std::size_t step = probe.savedBytes();
    ASSERT_GT(step, 0u);
    stack.undo();
    stack.clear();

    ContentHistory history(stack, step * 5 / 2);
    QSignalSpy dropped(&history, &ContentHistory::stepsDropped);
    // Whole pages only: the last page is shorter and costs less.
    const int pages[] = {0, 1, 2, 0};
    for (std::uint32_t value = 1; value <= 4; ++value)
        history.push(fillPage(pages[value - 1], value));
    EXPECT_EQ(stack.count(), 2);
    EXPECT_LE(history.savedBytes(), history.budget());
    ASSERT_EQ(dropped.count(), 2);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 1);
    EXPECT_EQ(wordAt(0), 4u);
    stack.undo();
    EXPECT_EQ(wordAt(0), 1u);
    stack.undo();
    EXPECT_EQ(wordAt(2 * 65536), 0xEEu);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_EQ(wordAt(1 * 65536), 2u) << "the dropped steps' changes stay";
    stack.redo();
    stack.redo();
    EXPECT_EQ(wordAt(2 * 65536), 3u);
    EXPECT_EQ(wordAt(0), 4u);

    // The newest step stays whatever it costs.
    history.setBudget(0);
    history.push(fillPage(1, 9));
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_EQ(wordAt(65536), 2u);
}

// Two keystrokes of one visit that the stack kept apart (it merges nothing across its clean
// point) stay two steps when the kept steps go back on the stack after a drop.
TEST_F(BoundedHistory, TheStepsKeptAfterADropGoBackOnTheStackUnmerged)
{
    ContentHistory probe(stack, 0);
    probe.push(fillPage(0, 1));
    const std::size_t step = probe.savedBytes();
    stack.undo();
    stack.clear();

    ContentHistory history(stack, step * 3 / 2);
    QSignalSpy dropped(&history, &ContentHistory::stepsDropped);
    history.push(fillPage(0, 1));
    history.push(defaultChange(converter, kWrite, 0x11, 1));
    stack.setClean();
    history.push(defaultChange(converter, kWrite, 0x22, 1));
    ASSERT_EQ(stack.count(), 3);
    history.push(fillPage(1, 2));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(stack.count(), 3);
    stack.undo();
    stack.undo();
    EXPECT_EQ(converter.getDefaultWord(kWrite).getBytes()[0], 0x11u);
    stack.undo();
    EXPECT_EQ(converter.getDefaultWord(kWrite).getBytes()[0], 0x00u);
    EXPECT_FALSE(stack.canUndo());
}

TEST_F(BoundedHistory, AFailedChangeLeavesTheMemoryAndTheStackAsTheyWere)
{
    ContentHistory history(stack, ContentHistory::budgetFor(converter));
    history.push(fillPage(1, 5));
    const Content before = contentOf(converter);
    auto failing = std::make_unique<ContentChangeCommand>(converter, kWrite, ContentChangeCommand::PASTE, 0, 70000, [this] {
        range.fill(0, 70000, UnlimitedVoid(0x77, 8));
        throw std::runtime_error("half way");
    });
    EXPECT_THROW(history.push(std::move(failing)), std::runtime_error);
    EXPECT_EQ(contentOf(converter), before);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText().toStdString(), "Fill");
}

TEST_F(BoundedHistory, AChangeMadeBeforeItsPushIsUndoneAndTheFirstRedoIsThePush)
{
    ContentHistory history(stack, ContentHistory::budgetFor(converter));
    auto before = ContentChangeCommand::takeBefore(converter, kRead, ContentChangeCommand::IMPORT, 0, 49999);
    CascadeRange(converter, kRead).fill(100, 200, UnlimitedVoid(0x01020304, 32));
    const Content after = contentOf(converter);
    history.push(std::make_unique<ContentChangeCommand>(converter, kRead, ContentChangeCommand::IMPORT, 0, 49999,
                                                        std::move(before)));
    EXPECT_EQ(contentOf(converter), after);
    stack.undo();
    EXPECT_EQ(wordAt(400), 0xEEu);
    stack.redo();
    EXPECT_EQ(contentOf(converter), after);
}

TEST_F(BoundedHistory, AStepFromBeforeAChangeOfShapeGoesWithoutTouchingTheMemory)
{
    ContentHistory history(stack, ContentHistory::budgetFor(converter));
    history.push(fillPage(0, 5));
    converter.setRequirements(ram(400000, 4, 50000, 32));
    ASSERT_EQ(converter.recalculate(), 1);
    const Content reshaped = contentOf(converter);
    stack.undo();
    EXPECT_EQ(contentOf(converter), reshaped);
    EXPECT_EQ(stack.count(), 0);
}

} // namespace
