// The range commands on the largest RAM (1,048,575 x 576 bits) and on 1,048,575 x 8: fill,
// find through the whole RAM without a match, clear, and the undo and redo of each through
// the history; copy and paste of 1,048,575 8-bit words as clipboard text; the peak memory
// after Fill + Undo + Redo of the whole largest RAM against its image. Each time is the median
// of a few runs, printed beside its goal; the dialog's own share (drawing, the clipboard) is
// the editor's and is not in these figures.

#include "ProcessMemory.h"

#include "ContentChangeCommand.h"
#include "ContentHistory.h"
#include "WordCodec.h"
#include "WordListText.h"

#include "OrvaneCascade.h"
#include "OrvaneRange.h"

#include <QUndoStack>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneUtils::UnlimitedVoid;
using ZoziriEditor::ContentChangeCommand;
using ZoziriEditor::ContentHistory;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kDepth = CascadeConverter::kMaxDepth;
constexpr auto kPort = CascadeConverter::WRITE_PORT;
constexpr int kRuns = 5;

using ZoziriBench::resetPeak;
using ZoziriBench::statusKib;

double secondsOf(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void report(const std::string& what, double seconds, double goal)
{
    std::printf("  %-50s %8.1f ms  goal <= %4.0f ms  %5.2fx the goal  %s\n", what.c_str(), seconds * 1000, goal * 1000,
                seconds / goal, seconds <= goal ? "met" : "NOT met");
}

UnlimitedVoid wordOf(std::uint8_t byte, unsigned width)
{
    const std::vector<unsigned char> bytes((width + 7) / 8, byte);
    return UnlimitedVoid(bytes.data(), bytes.size(), width);
}

// Fill, find, clear and the undo and redo of each, on a RAM holding content already.
void rangeCommands(unsigned width)
{
    std::printf("%u x %u bits (image %.1f MiB):\n", kDepth, width, double{kDepth} * width / 8 / (1 << 20));
    std::vector<double> sequence, pattern, fill, find, undoFill, redoFill, clear, undoClear, redoClear;
    for (int run = 0; run < kRuns; ++run) {
        CascadeConverter converter({kDepth, width, kDepth, width, 0, 0});
        CascadeRange range(converter, kPort);
        range.fill(0, kDepth - 1, wordOf(0x5A, width));
        const CascadeConverter cancelCopy(converter);
        QUndoStack stack;
        ContentHistory history(stack, ContentHistory::budgetFor(converter));
        const auto push = [&](ContentChangeCommand::Kind kind, std::function<void()> action) {
            history.push(std::make_unique<ContentChangeCommand>(converter, kPort, kind, 0, kDepth - 1, std::move(action)));
        };
        sequence.push_back(secondsOf([&] {
            push(ContentChangeCommand::FILL, [&] { range.fillSequence(0, kDepth - 1, wordOf(0x01, width), wordOf(0x03, width), false); });
        }));
        pattern.push_back(secondsOf([&] {
            push(ContentChangeCommand::FILL, [&] {
                range.fillPattern(0, kDepth - 1, {wordOf(0x01, width), wordOf(0x02, width), wordOf(0x03, width)});
            });
        }));
        fill.push_back(secondsOf([&] { push(ContentChangeCommand::FILL, [&] { range.fill(0, kDepth - 1, wordOf(0xA7, width)); }); }));
        find.push_back(secondsOf([&] {
            if (range.find(wordOf(0x11, width), 0, true))
                std::printf("unexpected match\n");
        }));
        undoFill.push_back(secondsOf([&] { stack.undo(); }));
        redoFill.push_back(secondsOf([&] { stack.redo(); }));
        clear.push_back(secondsOf([&] { push(ContentChangeCommand::CLEAR, [&] { range.clear(0, kDepth - 1); }); }));
        undoClear.push_back(secondsOf([&] { stack.undo(); }));
        redoClear.push_back(secondsOf([&] { stack.redo(); }));
    }
    report("Fill Selection of the whole RAM, one word", median(fill), 0.2);
    report("Fill Selection of the whole RAM, counting up", median(sequence), 0.2);
    report("Fill Selection of the whole RAM, 3 words repeated", median(pattern), 0.2);
    report("Find through the whole RAM, no match", median(find), 0.2);
    report("Undo of the fill", median(undoFill), 0.2);
    report("Redo of the fill", median(redoFill), 0.2);
    report("Clear to Default of the whole RAM", median(clear), 0.2);
    report("Undo of the clear", median(undoClear), 0.2);
    report("Redo of the clear", median(redoClear), 0.2);
}

void clipboardText()
{
    std::printf("%u x 8 bits as clipboard text (hexadecimal):\n", kDepth);
    const ZoziriEditor::WordCodec codec(NumGeneral::HEXADECIMAL, 8);
    std::vector<double> copy, paste;
    std::mt19937 random(13);
    for (int run = 0; run < kRuns; ++run) {
        CascadeConverter source({kDepth, 8, kDepth, 8, 0, 0});
        CascadeRange from(source, kPort);
        std::vector<std::uint8_t> bytes(kDepth);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        from.storeWords(0, bytes.data(), kDepth);
        std::string text;
        copy.push_back(secondsOf([&] { text = ZoziriEditor::WordListText::copyText(from, 0, kDepth - 1, codec); }));
        CascadeConverter target({kDepth, 8, kDepth, 8, 0, 0});
        CascadeRange to(target, kPort);
        QUndoStack stack;
        ContentHistory history(stack, ContentHistory::budgetFor(target));
        paste.push_back(secondsOf([&] {
            const auto words = ZoziriEditor::WordListText::parseText(text, codec);
            const auto plan = ZoziriEditor::WordListText::planPaste(0, 0, words.count, kDepth);
            history.push(std::make_unique<ContentChangeCommand>(target, kPort, ContentChangeCommand::PASTE, plan.first,
                                                                plan.last, [&] { ZoziriEditor::WordListText::storePaste(to, plan, words); }));
        }));
    }
    report("Copy of every word", median(copy), 0.5);
    report("Paste of every word (checked, stored, undoable)", median(paste), 0.5);
}

void peakAfterFillUndoRedo()
{
    constexpr unsigned kWidth = CascadeConverter::kMaxWidth;
    const double image = double{kDepth} * kWidth / 8;
    const long baseKib = statusKib("VmRSS:");
    resetPeak();
    {
        CascadeConverter converter({kDepth, kWidth, kDepth, kWidth, 0, 0});
        CascadeRange range(converter, kPort);
        range.fill(0, kDepth - 1, wordOf(0x5A, kWidth));
        const CascadeConverter cancelCopy(converter);
        QUndoStack stack;
        ContentHistory history(stack, ContentHistory::budgetFor(converter));
        history.push(std::make_unique<ContentChangeCommand>(converter, kPort, ContentChangeCommand::FILL, 0, kDepth - 1,
                                                            [&] { range.fill(0, kDepth - 1, wordOf(0xA7, kWidth)); }));
        stack.undo();
        stack.redo();
        const double peak = static_cast<double>(statusKib("VmHWM:") - baseKib) * 1024.0 / image;
        std::printf("peak memory after Fill + Undo + Redo of the whole largest RAM: %.2fx the image  goal <= 3x  %s\n",
                    peak, peak <= 3.0 ? "met" : "NOT met");
    }
}

} // namespace

int main()
{
    std::printf("range commands (median of %d runs; memory-level work, without the dialog's drawing):\n", kRuns);
    peakAfterFillUndoRedo();
    rangeCommands(CascadeConverter::kMaxWidth);
    rangeCommands(8);
    clipboardText();
    return 0;
}
