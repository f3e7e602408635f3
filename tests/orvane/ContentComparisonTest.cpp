// The comparison of two contents through a port: its runs, kept apart by how the words
// differ, checked against a plain word-by-word model on edits all over several pages, and
// kept true by refreshing only the range an edit touched.

#include "ContentComparison.h"
#include "OrvaneCascade.h"
#include "OrvaneRange.h"
#include "OrvaneTestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneCascade::ContentComparison;
using OrvaneCascade::CascadeCalculator::UserLayerConfig;
using OrvaneUtils::UnlimitedVoid;
using Kind = ContentComparison::Kind;
using ComparedRun = ContentComparison::Run;
using Unwritten = ContentComparison::Unwritten;

namespace OrvaneCascade {
void PrintTo(const ContentComparison::Run& run, std::ostream* out)
{
    constexpr const char* kKinds[] = {"values", "only in A", "only in B"};
    *out << run.first << '-' << run.last << ' ' << kKinds[static_cast<int>(run.kind)];
}
} // namespace OrvaneCascade

namespace {

constexpr auto W = CascadeConverter::WRITE_PORT;
constexpr auto R = CascadeConverter::READ_PORT;

// The runs a word-by-word look through the port's public accessors gives.
std::vector<ComparedRun> modelRuns(CascadeConverter& a, CascadeConverter& b, CascadeConverter::MemoryPort port,
                           Unwritten unwritten)
{
    const CascadeRange rangeA(a, port);
    const CascadeRange rangeB(b, port);
    std::vector<ComparedRun> runs;
    for (std::uint32_t address = 0; address < rangeA.depth(); ++address) {
        const bool writtenA = rangeA.isWritten(address);
        const bool writtenB = rangeB.isWritten(address);
        std::optional<Kind> kind;
        if (unwritten == Unwritten::Apart && writtenA != writtenB)
            kind = writtenA ? Kind::OnlyInA : Kind::OnlyInB;
        else if ((unwritten == Unwritten::AsDefault || writtenA)
                 && !(std::as_const(a.getMemory(port))[address] == std::as_const(b.getMemory(port))[address]))
            kind = Kind::Values;
        if (!kind)
            continue;
        if (!runs.empty() && runs.back().kind == *kind && runs.back().last + 1 == address)
            ++runs.back().last;
        else
            runs.push_back({address, address, *kind});
    }
    return runs;
}

using Edit = std::function<void(CascadeConverter& a, CascadeConverter& b)>;

void set(CascadeConverter& c, CascadeConverter::MemoryPort port, std::uint32_t address, std::uint32_t value)
{
    c.getMemory(port)[address] = UnlimitedVoid(value, c.getMemory(port).getDataWidth());
}

// A RAM written as 16 x 8 and read as 4 x 32.
TEST(ContentComparison, RunsTellValuesApartFromWordsWrittenOnOneSideOnly)
{
    struct Case {
        const char* name;
        Edit edit;
        CascadeConverter::MemoryPort port;
        Unwritten unwritten;
        std::vector<ComparedRun> runs;
    };
    const std::vector<Case> cases = {
        {"nothing written anywhere", [](auto&, auto&) {}, W, Unwritten::Apart, {}},
        {"the same words on both sides",
         [](auto& a, auto& b) { set(a, W, 3, 9), set(b, W, 3, 9); }, W, Unwritten::Apart, {}},
        {"values, then only in B right after: two runs",
         [](auto& a, auto& b) {
             set(a, W, 2, 1), set(b, W, 2, 2), set(a, W, 3, 1), set(b, W, 3, 2), set(b, W, 4, 0);
         },
         W, Unwritten::Apart, {{2, 3, Kind::Values}, {4, 4, Kind::OnlyInB}}},
        {"a zero written in A is not B's unwritten word", [](auto& a, auto&) { set(a, W, 15, 0); }, W,
         Unwritten::Apart, {{15, 15, Kind::OnlyInA}}},
        {"read as the default, a written default is no difference",
         [](auto& a, auto& b) { set(a, W, 15, 0), set(b, W, 0, 5); }, W, Unwritten::AsDefault,
         {{0, 0, Kind::Values}}},
        {"through the wide port, one byte in A makes its word only in A",
         [](auto& a, auto&) { set(a, W, 5, 7); }, R, Unwritten::Apart, {{1, 1, Kind::OnlyInA}}},
        {"a word written in part on both sides compares its unwritten bytes as the default",
         [](auto& a, auto& b) { set(a, W, 4, 7), set(b, W, 7, 7); }, R, Unwritten::Apart,
         {{1, 1, Kind::Values}}},
        {"runs of one kind apart from each other stay apart",
         [](auto& a, auto&) { set(a, W, 1, 1), set(a, W, 3, 1); }, W, Unwritten::Apart,
         {{1, 1, Kind::OnlyInA}, {3, 3, Kind::OnlyInA}}},
        {"the default set on one side differs everywhere it reads",
         [](auto& a, auto& b) { a.setDefaultWord(UnlimitedVoid(0xAB, 8), W), set(b, W, 0, 0xAB); }, W,
         Unwritten::AsDefault, {{1, 15, Kind::Values}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CascadeConverter a(UserLayerConfig{4, 32, 16, 8, 0, 0});
        CascadeConverter b(a);
        c.edit(a, b);
        const ContentComparison comparison(a, b, c.port, c.unwritten);
        EXPECT_EQ(comparison.runs(), c.runs);
        EXPECT_EQ(comparison.runs(), modelRuns(a, b, c.port, c.unwritten));
        std::uint64_t words = 0;
        for (const ComparedRun& run : c.runs)
            words += run.words();
        EXPECT_EQ(comparison.differingWords(), words);
        EXPECT_EQ(comparison.identical(), c.runs.empty());
    }
}

TEST(ContentComparison, RefusesContentsOfTwoShapes)
{
    const CascadeConverter a(UserLayerConfig{4, 32, 16, 8, 0, 0});
    const CascadeConverter b(UserLayerConfig{8, 16, 16, 8, 0, 0});
    EXPECT_THROW(ContentComparison(a, b, W, Unwritten::Apart), std::invalid_argument);
}

struct Shape {
    const char* name;
    UserLayerConfig config;
};

// Several pages wherever the words allow, so that runs cross page ends and most pages are shared.
constexpr Shape kShapes[] = {
    {"1/32 over pages", {18750, 32, 600000, 1, 0, 0}},
    {"7/28 over pages", {25000, 28, 100000, 7, 0, 0}},
    {"8/32 over pages", {50000, 32, 200000, 8, 0, 0}},
    {"576 both", {300, 576, 300, 576, 0, 0}},
    {"72/576 over pages", {2000, 576, 16000, 72, 0, 0}},
};

// A random edit of one side: a run of words stored, a fill, a clear, or one word set; returns
// the range of the port it touched.
std::pair<std::uint32_t, std::uint32_t> randomEdit(CascadeConverter& c, CascadeConverter::MemoryPort port,
                                                   std::mt19937& random)
{
    CascadeRange range(c, port);
    const std::uint32_t depth = range.depth();
    const std::uint32_t first = std::uniform_int_distribution<std::uint32_t>(0, depth - 1)(random);
    const std::uint32_t last =
        std::min(depth - 1, first + std::uniform_int_distribution<std::uint32_t>(0, random() % 4 == 0 ? 3000 : 3)(random));
    const UnlimitedVoid word(static_cast<std::uint32_t>(random() % 3), range.width());
    switch (random() % 3) {
    case 0:
        range.fill(first, last, word);
        break;
    case 1:
        range.clear(first, last);
        break;
    default:
        c.getMemory(port)[first] = word;
        return {first, first};
    }
    return {first, last};
}

TEST(ContentComparison, AgreesWithAWordByWordLookAndStaysTrueWhereEditsRefreshIt)
{
    std::mt19937 random(21);
    for (const Shape& shape : kShapes)
        for (const auto port : {W, R})
            for (const Unwritten unwritten : {Unwritten::Apart, Unwritten::AsDefault}) {
                SCOPED_TRACE(shape.name + std::string(port == W ? " write" : " read")
                             + (unwritten == Unwritten::Apart ? " apart" : " as default"));
                CascadeConverter a(shape.config);
                for (int i = 0; i < 6; ++i)
                    randomEdit(a, W, random);
                CascadeConverter b(a);  // shares every page until an edit
                for (int i = 0; i < 4; ++i)
                    randomEdit(i % 2 ? a : b, port, random);
                ContentComparison comparison(a, b, port, unwritten);
                ASSERT_EQ(comparison.runs(), modelRuns(a, b, port, unwritten));
                for (int i = 0; i < 6; ++i) {
                    const auto [first, last] = randomEdit(i % 2 ? a : b, port, random);
                    comparison.refresh(first, last);
                    ASSERT_EQ(comparison.runs(), modelRuns(a, b, port, unwritten)) << "after edit " << i;
                }
                std::uint64_t words = 0;
                for (const ComparedRun& run : comparison.runs())
                    words += run.words();
                EXPECT_EQ(comparison.differingWords(), words);
            }
}

TEST(ContentComparison, NextDifferenceVisitsEachRunAndWraps)
{
    CascadeConverter a(UserLayerConfig{4, 32, 16, 8, 0, 0});
    CascadeConverter b(a);
    set(a, W, 2, 1), set(a, W, 3, 1), set(b, W, 9, 1), set(a, W, 14, 1), set(b, W, 14, 2);
    const ContentComparison comparison(a, b, W, Unwritten::Apart);
    ASSERT_EQ(comparison.runs().size(), 3u);
    struct Case {
        std::uint32_t from;
        bool forward;
        std::uint32_t to;
    };
    constexpr Case kCases[] = {
        {0, true, 2},  {2, true, 9},   {3, true, 9},  {9, true, 14},  {14, true, 2},  {15, true, 2},
        {15, false, 14}, {14, false, 9}, {3, false, 2}, {2, false, 14}, {0, false, 14},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(comparison.nextDifference(c.from, c.forward), c.to) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(comparison.runAt(3), &comparison.runs()[0]);
    EXPECT_EQ(comparison.runAt(4), nullptr);

    const CascadeConverter same(a);
    EXPECT_EQ(ContentComparison(a, same, W, Unwritten::Apart).nextDifference(0, true), std::nullopt);
}

TEST(ContentComparison, RefreshOutsideThePortIsRefused)
{
    const CascadeConverter a(UserLayerConfig{4, 32, 16, 8, 0, 0});
    ContentComparison comparison(a, a, R, Unwritten::Apart);
    EXPECT_THROW(comparison.refresh(2, 4), std::out_of_range);
    EXPECT_THROW(comparison.refresh(3, 2), std::out_of_range);
}

} // namespace
