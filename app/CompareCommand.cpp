#include "CompareCommand.h"

#include "BatchCommands.h"
#include "ContentComparison.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace ZoziriHost {

namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::ContentComparison;

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// The words of a run shown side by side: a few, and no more than fit a short line.
constexpr std::size_t kMostShownWords = 4;
constexpr std::size_t kMostShownDigits = 32;

std::string hexText(const OrvaneUtils::UnlimitedVoid& word)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(word, NumGeneral::HEXADECIMAL, text);
    return text;
}

std::string plural(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

class RunPrinter {
public:
    RunPrinter(const CascadeConverter& a, const CascadeConverter& b, CascadeConverter::MemoryPort port)
        : m_a(a.getMemory(port)), m_b(b.getMemory(port)),
          m_addressDigits(NumGeneral::uLongToNumString(m_a.getDataDepth() - 1, 16).size()),
          m_shownWords(std::clamp<std::size_t>(kMostShownDigits / ((m_a.getDataWidth() + 3) / 4), 1, kMostShownWords))
    {
    }

    void print(std::ostream& out, const ContentComparison::Run& run) const
    {
        out << address(run.first);
        if (run.last != run.first)
            out << '-' << address(run.last);
        out << ": ";
        if (run.kind == ContentComparison::Kind::Values)
            out << plural(run.words(), "word differs", "words differ") << " (A" << words(m_a, run) << ", B"
                << words(m_b, run) << ")\n";
        else
            out << "only in " << (run.kind == ContentComparison::Kind::OnlyInA ? 'A' : 'B') << " ("
                << plural(run.words(), "word", "words") << ")\n";
    }

private:
    std::string address(std::uint32_t value) const
    {
        const std::string digits = NumGeneral::uLongToNumString(value, 16);
        return std::string(m_addressDigits - digits.size(), '0') + digits;
    }

    std::string words(const OrvaneMemory::MemoryInterface& memory, const ContentComparison::Run& run) const
    {
        const std::size_t shown = std::min<std::size_t>(m_shownWords, run.words());
        std::string text;
        for (std::size_t i = 0; i < shown; ++i)
            text += ' ' + hexText(memory[static_cast<std::uint32_t>(run.first + i)]);
        return shown < run.words() ? text + " .." : text;
    }

    const OrvaneMemory::MemoryInterface& m_a;
    const OrvaneMemory::MemoryInterface& m_b;
    std::size_t m_addressDigits;
    std::size_t m_shownWords;
};

// The word of --default, the default of both sides; refused as a usage error where the port
// cannot take it as its default.
void setDefaultWord(CascadeConverter& a, CascadeConverter& b, const HostOptions& options)
{
    const OrvaneUtils::UnlimitedVoid& word = *options.defaultWord;
    const auto port = options.throughPort;
    const std::uint32_t width = a.getMemory(port).getDataWidth();
    switch (a.validateDefaultWord(word, port)) {
    case CascadeConverter::DEFAULT_VALID:
        a.setDefaultWord(word, port);
        b.setDefaultWord(word, port);
        return;
    case CascadeConverter::DEFAULT_TOO_LARGE:
        throw HostOptions::UsageError("--default: the word is wider than the port's " + std::to_string(width)
                                      + " bits");
    default:
        throw HostOptions::UsageError("--default: through the wider port the word must repeat one word of the "
                                      "narrower port");
    }
}

} // namespace

int runCompareCommand(const HostOptions& options, std::ostream& out, std::ostream& err)
{
    const auto inputA = describeInput(options, options.compareA);
    const auto inputB = describeInput(options, options.compareB);
    CascadeConverter a = options.makeConverter();
    CascadeConverter b = options.makeConverter();
    if (options.defaultWord)
        setDefaultWord(a, b, options);
    for (const std::string* file : {&options.compareA, &options.compareB})
        if (standardInputMissing(*file, err))
            return kTrouble;
    // Both are read through the port compared: a file's words land as a read through it
    // would place them, and a file that no import through it could read is refused.
    if (readInputFile(inputA, options.compareA, a, options.throughPort, err) != 0
        || readInputFile(inputB, options.compareB, b, options.throughPort, err) != 0)
        return kTrouble;

    const ContentComparison comparison(a, b, options.throughPort,
                                       options.defaultWord ? ContentComparison::Unwritten::AsDefault
                                                           : ContentComparison::Unwritten::Apart);
    if (comparison.identical())
        return kSame;
    const RunPrinter printer(a, b, options.throughPort);
    const std::vector<ContentComparison::Run>& runs = comparison.runs();
    const std::size_t shown = options.maxRuns == 0 ? runs.size() : std::min<std::size_t>(options.maxRuns, runs.size());
    for (std::size_t i = 0; i < shown; ++i)
        printer.print(out, runs[i]);
    if (shown < runs.size())
        out << "and " << plural(runs.size() - shown, "more run", "more runs") << " (--max 0 shows all)\n";
    out << plural(runs.size(), "run", "runs") << ", "
        << plural(comparison.differingWords(), "word differs", "words differ") << " of "
        << comparison.depth() << '\n';
    return kDifferent;
}

} // namespace ZoziriHost
