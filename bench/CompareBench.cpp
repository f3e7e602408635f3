// The editor's Compare with File on the largest RAM (1,048,575 x 576 bits): the file read
// beside the memory and compared, the comparison of the two images alone, Next Difference,
// and the comparison kept true after an edit of one word. Each time is the median of a few
// runs, printed beside its goal; drawing the marks is the grid's and is not in these figures.
// Argument: a folder for the file.

#include "FileComparison.h"

#include "ContentComparison.h"
#include "OrvaneCascade.h"
#include "OrvaneRange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneCascade::ContentComparison;
using ZoziriEditor::FileComparison;
using Clock = std::chrono::steady_clock;

constexpr auto kPort = CascadeConverter::WRITE_PORT;
constexpr int kRuns = 5;

double secondsOf(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double medianOf(int runs, const std::function<void()>& work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i)
        samples.push_back(secondsOf(work));
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void report(const char* what, double seconds, double goal)
{
    std::printf("  %-58s %8.2f ms  goal <= %5.0f ms  %s\n", what, seconds * 1000, goal * 1000,
                seconds <= goal ? "met" : "NOT met");
}

void reportAlone(const char* what, double seconds)
{
    std::printf("  %-58s %8.2f ms\n", what, seconds * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string("/tmp/");
    CascadeConverter memory(OrvaneCascade::CascadeCalculator::UserLayerConfig{CascadeConverter::kMaxDepth, 576,
                                                                              CascadeConverter::kMaxDepth, 576, 0, 0});
    CascadeRange range(memory, kPort);
    std::vector<std::uint8_t> words(std::size_t{CascadeConverter::kMaxDepth} * range.wordBytes());
    std::mt19937 random(21);
    std::generate(words.begin(), words.end(), [&] { return static_cast<std::uint8_t>(random()); });
    range.storeWords(0, words.data(), CascadeConverter::kMaxDepth);
    if (memory.writeAll({folder, "compare-bench", "hex", CascadeConverter::INTEL_HEX, 0}, kPort)
        != CascadeConverter::FILE_SUCCESS) {
        std::fprintf(stderr, "compare_bench: cannot write %scompare-bench.hex\n", folder.c_str());
        return 1;
    }
    const std::string file = folder + "compare-bench.hex";
    // The memory then differs from the file in three runs, one of them near the end.
    for (const std::uint32_t address : {1000u, 500000u, 500001u, CascadeConverter::kMaxDepth - 2})
        range.clear(address, address);

    std::printf("Compare with File on 1048575 x 576 (median of %d):\n", kRuns);
    const CascadeConverter::InputFileDescriptionStruct input{file, CascadeConverter::INTEL_HEX, 0};
    const double readAndCompare = medianOf(kRuns, [&] {
        FileComparison comparison(memory);
        comparison.read(input, kPort);
    });
    reportAlone("read its Intel-HEX file beside the memory and compare", readAndCompare);

    FileComparison comparison(memory);
    comparison.read(input, kPort);
    if (comparison.comparison().runs().size() != 3) {
        std::fprintf(stderr, "compare_bench: %zu runs, not 3\n", comparison.comparison().runs().size());
        return 1;
    }
    report("compare the two images (three runs differ)", medianOf(kRuns, [&] { comparison.showPort(kPort); }), 0.5);

    std::uint32_t at = 0;
    const double next = medianOf(101, [&] { at = *comparison.comparison().nextDifference(at, true); });
    report("Next Difference", next, 0.010);

    const double edit = medianOf(101, [&] {
        memory.getMemory(kPort)[1000] = std::as_const(memory.getMemory(kPort))[999];
        comparison.memoryChanged(kPort, 1000, 1000);
    });
    report("an edit of one word, compared again", edit, 0.010);
    std::remove(file.c_str());
    return 0;
}
