// Range work on a port's words (fill, sequence, pattern, store, clear, find) and the taking
// back of the pages a change touched, checked step by step against a plain model of the
// two-port memory: a flat array of bits, one written flag per unit and a default unit.

#include "OrvaneCascade.h"
#include "OrvaneRange.h"
#include "OrvaneTestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeRange;
using OrvaneCascade::ContentSnapshot;
using OrvaneCascade::CascadeCalculator::UserLayerConfig;
using OrvaneUtils::UnlimitedVoid;
using Port = CascadeConverter::MemoryPort;

namespace {

constexpr Port kPorts[] = {CascadeConverter::WRITE_PORT, CascadeConverter::READ_PORT};

using Bits = std::vector<bool>;  // least significant first

struct Shape {
    const char* name;
    std::uint32_t depth[2];
    std::uint32_t width[2];
    UserLayerConfig config() const
    {
        return UserLayerConfig{.readDepth = depth[1], .readWidth = width[1], .writeDepth = depth[0], .writeWidth = width[0]};
    }
};

// Several pages wherever the port's words allow it, so that runs cross page ends.
constexpr Shape kShapes[] = {
    {"8/32 over four pages", {200000, 50000}, {8, 32}},
    {"1/32", {600000, 18750}, {1, 32}},
    {"7/28 over two pages", {100000, 25000}, {7, 28}},
    {"72/576 over three pages", {16000, 2000}, {72, 576}},
    {"8/32 in one page", {1024, 256}, {8, 32}},
    {"576 both", {300, 300}, {576, 576}},
    {"64 both over two pages", {10000, 10000}, {64, 64}},
    {"65/130 over two pages", {10000, 5000}, {65, 130}},
};

UnlimitedVoid toWord(const Bits& bits)
{
    std::vector<unsigned char> bytes((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            bytes[i / 8] = static_cast<unsigned char>(bytes[i / 8] | 1u << (i % 8));
    return UnlimitedVoid(bytes.data(), bytes.size(), static_cast<unsigned>(bits.size()));
}

Bits toBits(const std::uint8_t* bytes, std::size_t width)
{
    Bits bits(width);
    for (std::size_t i = 0; i < width; ++i)
        bits[i] = (unsigned{bytes[i / 8]} >> (i % 8)) & 1u;
    return bits;
}

Bits toBits(const UnlimitedVoid& word)
{
    return toBits(word.getBytes().data(), word.getWidth());
}

// a + b (or a - b) modulo 2^width, a bit at a time.
Bits addBits(const Bits& a, const Bits& b, bool subtract)
{
    Bits sum(a.size());
    bool carry = subtract;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool y = subtract ? !b[i] : b[i];
        sum[i] = a[i] ^ y ^ carry;
        carry = (a[i] && y) || (carry && (a[i] ^ y));
    }
    return sum;
}

class MemoryModel {
public:
    explicit MemoryModel(const Shape& shape)
        : m_shape(shape), m_unit(std::min(shape.width[0], shape.width[1])),
          m_bits(std::size_t{shape.depth[0]} * shape.width[0]), m_written(m_bits.size() / m_unit), m_default(m_unit)
    {
    }

    std::uint32_t depth(Port p) const { return m_shape.depth[p]; }
    std::uint32_t width(Port p) const { return m_shape.width[p]; }
    std::uint32_t perWord(Port p) const { return width(p) / m_unit; }
    Port narrower() const { return width(kPorts[1]) < width(kPorts[0]) ? kPorts[1] : kPorts[0]; }

    bool bit(Port p, std::uint32_t a, std::size_t i) const
    {
        const std::size_t at = std::size_t{a} * width(p) + i;
        return m_written[at / m_unit] ? m_bits[at] : m_default[at % m_unit];
    }
    Bits word(Port p, std::uint32_t a) const
    {
        Bits bits(width(p));
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = bit(p, a, i);
        return bits;
    }
    void setWord(Port p, std::uint32_t a, const Bits& bits)
    {
        for (std::size_t i = 0; i < bits.size(); ++i)
            m_bits[std::size_t{a} * width(p) + i] = bits[i];
        for (std::uint32_t k = 0; k < perWord(p); ++k)
            m_written[std::size_t{a} * perWord(p) + k] = true;
    }
    void clear(Port p, std::uint32_t a)
    {
        for (std::uint32_t k = 0; k < perWord(p); ++k)
            m_written[std::size_t{a} * perWord(p) + k] = false;
    }
    bool written(Port p, std::uint32_t a) const
    {
        for (std::uint32_t k = 0; k < perWord(p); ++k)
            if (m_written[std::size_t{a} * perWord(p) + k])
                return true;
        return false;
    }
    void setDefaultUnit(const Bits& unit) { m_default = unit; }

private:
    Shape m_shape;
    std::uint32_t m_unit;
    Bits m_bits;
    std::vector<bool> m_written;
    Bits m_default;
};

std::string hexOf(const Bits& bits)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(toWord(bits), NumGeneral::HEXADECIMAL, text);
    return text;
}

// Every word and written flag of both ports as the model says.
void expectSameContent(CascadeConverter& converter, const MemoryModel& model, const std::string& when)
{
    for (const Port p : kPorts) {
        CascadeRange range(converter, p);
        const std::uint32_t width = range.width();
        std::vector<std::uint8_t> words(std::size_t{range.depth()} * range.wordBytes());
        range.readWords(0, range.depth(), words.data());
        for (std::uint32_t a = 0; a < range.depth(); ++a) {
            const std::uint8_t* word = words.data() + std::size_t{a} * range.wordBytes();
            bool same = range.isWritten(a) == model.written(p, a);
            for (std::size_t i = 0; same && i < width; ++i)
                same = (((unsigned{word[i / 8]} >> (i % 8)) & 1u) != 0) == model.bit(p, a, i);
            if (!same) {
                const Bits actual = toBits(word, range.width());
                ADD_FAILURE() << when << ": port " << p << " word " << a << " is " << hexOf(actual) << " written "
                              << range.isWritten(a) << ", the model says " << hexOf(model.word(p, a)) << " written "
                              << model.written(p, a);
                return;
            }
        }
    }
}

class RangeAgainstModel : public testing::TestWithParam<Shape> {
protected:
    Bits randomBits(std::size_t width)
    {
        Bits bits(width);
        for (std::size_t i = 0; i < width; ++i)
            bits[i] = random() & 1u;
        return bits;
    }
    // A run anywhere, now and then the whole port or a single word.
    std::pair<std::uint32_t, std::uint32_t> randomRange(std::uint32_t depth)
    {
        const auto choice = static_cast<std::uint32_t>(random() % 6);
        const std::uint32_t length =
            choice == 0 ? depth : choice == 1 ? 1 : 1 + static_cast<std::uint32_t>(random() % std::min<std::uint32_t>(depth, 40000));
        const std::uint32_t first = static_cast<std::uint32_t>(random() % (depth - length + 1));
        return {first, first + length - 1};
    }

    std::mt19937 random{1311};
};

enum Change { FILL, COUNT_UP, COUNT_DOWN, PATTERN, STORE, CLEAR, DEFAULT, kChanges };

// Random changes of every kind through both ports, each taken back by its snapshot and given
// again; the converter's copy made at the start never sees any of it.
TEST_P(RangeAgainstModel, ChangesTheirUndoAndRedoMatchThePlainModel)
{
    const Shape& shape = GetParam();
    CascadeConverter converter(shape.config());
    MemoryModel model(shape);
    const Bits initial = randomBits(shape.width[0]);
    CascadeRange(converter, kPorts[0]).fill(0, shape.depth[0] / 3, toWord(initial));
    for (std::uint32_t a = 0; a <= shape.depth[0] / 3; ++a)
        model.setWord(kPorts[0], a, initial);
    CascadeConverter saved(converter);
    const MemoryModel savedModel = model;

    for (int step = 0; step < 2 * kChanges * 2; ++step) {
        const Port port = kPorts[step % 2];
        const auto change = static_cast<Change>(step / 2 % kChanges);
        CascadeRange range(converter, port);
        const std::uint32_t width = range.width();
        const auto [first, last] = randomRange(range.depth());
        const std::string what = std::string(shape.name) + ", step " + std::to_string(step) + ", change "
                                 + std::to_string(change) + " through port " + std::to_string(port) + " on "
                                 + std::to_string(first) + ".." + std::to_string(last);
        const MemoryModel before = model;
        ContentSnapshot taken = change == DEFAULT ? range.snapshotDefault() : range.snapshot(first, last);
        switch (change) {
        case FILL: {
            const Bits word = randomBits(width);
            range.fill(first, last, toWord(word));
            for (std::uint32_t a = first; a <= last; ++a)
                model.setWord(port, a, word);
            break;
        }
        case COUNT_UP:
        case COUNT_DOWN: {
            Bits value = randomBits(width);
            // Small steps and large ones, which wrap at once.
            const Bits by = step % 4 < 2 ? toBits(UnlimitedVoid(static_cast<std::uint32_t>(random() % 5), width)) : randomBits(width);
            range.fillSequence(first, last, toWord(value), toWord(by), change == COUNT_DOWN);
            for (std::uint32_t a = first; a <= last; ++a, value = addBits(value, by, change == COUNT_DOWN))
                model.setWord(port, a, value);
            break;
        }
        case PATTERN: {
            std::vector<Bits> pattern(1 + random() % 5);
            std::vector<UnlimitedVoid> words;
            for (Bits& word : pattern) {
                word = randomBits(width);
                words.push_back(toWord(word));
            }
            range.fillPattern(first, last, words);
            for (std::uint32_t a = first; a <= last; ++a)
                model.setWord(port, a, pattern[(a - first) % pattern.size()]);
            break;
        }
        case STORE: {
            std::vector<std::uint8_t> bytes(std::size_t{last - first + 1} * range.wordBytes());
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            range.storeWords(first, bytes.data(), last - first + 1);
            for (std::uint32_t a = first; a <= last; ++a)
                model.setWord(port, a, toBits(bytes.data() + std::size_t{a - first} * range.wordBytes(), width));
            break;
        }
        case CLEAR:
            range.clear(first, last);
            for (std::uint32_t a = first; a <= last; ++a)
                model.clear(port, a);
            break;
        case DEFAULT: {
            const Bits unit = randomBits(model.width(model.narrower()));
            converter.setDefaultWord(toWord(unit), model.narrower());
            model.setDefaultUnit(unit);
            break;
        }
        case kChanges:
            break;
        }
        expectSameContent(converter, model, what);
        const MemoryModel after = model;
        ContentSnapshot replaced = range.restore(std::move(taken));
        expectSameContent(converter, before, what + ", undone");
        range.restore(std::move(replaced));
        expectSameContent(converter, after, what + ", redone");
    }
    expectSameContent(saved, savedModel, "the copy made at the start");
}

UnlimitedVoid hexWord(const std::string& text, unsigned width)
{
    UnlimitedVoid word;
    EXPECT_EQ(OrvaneUtils::numStringToUVoid(text, NumGeneral::HEXADECIMAL, width, word), 1) << text;
    return UnlimitedVoid(word.getBytes().data(), word.getBytes().size(), width);
}

std::vector<std::string> hexWords(CascadeRange& range, std::uint32_t first, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count * range.wordBytes());
    range.readWords(first, count, bytes.data());
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(hexOf(toBits(bytes.data() + i * range.wordBytes(), range.width())));
    return texts;
}

constexpr Shape kSmall8and32 = {"8/32", {16, 4}, {8, 32}};
constexpr Shape kSmall1and32 = {"1/32", {64, 2}, {1, 32}};
constexpr Shape kSmall7and28 = {"7/28", {16, 4}, {7, 28}};
constexpr Shape kSmall576 = {"576", {4, 4}, {576, 576}};

TEST(CascadeRange, SequencesWrapAtTheWordWidthBothWays)
{
    const std::string ones(144, 'F');
    struct Case {
        Shape shape;
        Port port;
        std::string start;
        std::string step;
        bool down;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {kSmall8and32, kPorts[0], "FE", "1", false, {"FE", "FF", "00", "01"}},
        {kSmall8and32, kPorts[0], "1", "2", true, {"01", "FF", "FD", "FB"}},
        {kSmall8and32, kPorts[0], "0", "0", false, {"00", "00", "00"}},
        {kSmall8and32, kPorts[1], "FFFFFFFF", "FFFFFFFF", false, {"FFFFFFFF", "FFFFFFFE", "FFFFFFFD"}},
        {kSmall1and32, kPorts[0], "0", "1", false, {"0", "1", "0", "1"}},
        {kSmall1and32, kPorts[0], "1", "1", true, {"1", "0", "1"}},
        {kSmall7and28, kPorts[0], "7E", "1", false, {"7E", "7F", "00", "01"}},
        {kSmall7and28, kPorts[1], "0", "1", true, {"0000000", "FFFFFFF", "FFFFFFE"}},
        {kSmall576, kPorts[0], ones, "1", false, {ones, std::string(144, '0'), std::string(143, '0') + "1"}},
        {kSmall576, kPorts[0], "0", "1", true, {std::string(144, '0'), ones, ones.substr(1) + "E"}},
        // A borrow through a limb that equals the step's, into a third limb.
        {kSmall576, kPorts[0], "700000000000000050000000000000000", "50000000000000001", true,
         {std::string(111, '0') + "700000000000000050000000000000000",
          std::string(111, '0') + "6FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
          std::string(111, '0') + "6FFFFFFFFFFFFFFFAFFFFFFFFFFFFFFFE"}},
        {kSmall576, kPorts[1], "FFFFFFFFFFFFFFFF", "1", false,
         {std::string(128, '0') + "FFFFFFFFFFFFFFFF", std::string(127, '0') + "10000000000000000",
          std::string(127, '0') + "10000000000000001"}},
    };
    for (const Case& c : cases) {
        CascadeConverter converter(c.shape.config());
        CascadeRange range(converter, c.port);
        const auto last = static_cast<std::uint32_t>(c.words.size() - 1);
        range.fillSequence(0, last, hexWord(c.start, range.width()), hexWord(c.step, range.width()), c.down);
        EXPECT_EQ(hexWords(range, 0, c.words.size()), c.words)
            << c.shape.name << " port " << c.port << " from " << c.start << (c.down ? " down by " : " up by ") << c.step;
        EXPECT_FALSE(range.isWritten(last + 1)) << c.shape.name << ": the word after the range";
    }
}

TEST(CascadeRange, FindVisitsTheStartThenOnwardWrappingAroundEachWay)
{
    CascadeConverter converter(kSmall8and32.config());
    CascadeRange bytes(converter, kPorts[0]);
    // 16 bytes: 5 at 2 and 9, the default 0 wherever nothing was written (12..15).
    bytes.fillSequence(0, 11, hexWord("1", 8), hexWord("1", 8), false);
    bytes.fill(2, 2, hexWord("5", 8));
    bytes.clear(12, 15);
    struct Case {
        std::string word;
        std::uint32_t start;
        bool forward;
        std::optional<std::uint32_t> found;
    };
    const Case cases[] = {
        {"5", 0, true, 2},   {"5", 2, true, 2},    {"5", 3, true, 4},  {"5", 5, true, 2},  {"5", 15, true, 2},
        {"5", 3, false, 2},  {"5", 1, false, 4},   {"5", 15, false, 4}, {"0", 0, true, 12}, {"0", 3, false, 15},
        {"0", 13, false, 13}, {"0", 11, false, 15}, {"0", 13, true, 13}, {"C", 0, false, 11},
        {"77", 5, true, {}},  {"77", 5, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytes.find(hexWord(c.word, 8), c.start, c.forward), c.found)
            << c.word << " from " << c.start << (c.forward ? " forward" : " backward");
    // The read port sees the same image: word 0 is bytes 3..0, and the default fills word 3.
    CascadeRange words(converter, kPorts[1]);
    EXPECT_EQ(words.find(hexWord("04050201", 32), 2, true), 0u);
    EXPECT_EQ(words.find(UnlimitedVoid(0, 32), 0, true), 3u);
    converter.setDefaultWord(hexWord("AB", 8), kPorts[0]);
    EXPECT_EQ(words.find(UnlimitedVoid(0, 32), 0, true), std::nullopt);
    EXPECT_EQ(words.find(hexWord("ABABABAB", 32), 0, false), 3u);
    EXPECT_EQ(bytes.find(hexWord("100", 9), 0, true), std::nullopt) << "a word wider than the port";
}

TEST(CascadeRange, RangesOutsideThePortAndEmptyPatternsAreRefused)
{
    CascadeConverter converter(kSmall8and32.config());
    CascadeRange range(converter, kPorts[1]);
    const UnlimitedVoid zero(0, 32);
    EXPECT_THROW(range.fill(2, 1, zero), std::out_of_range);
    EXPECT_THROW(range.fill(0, 4, zero), std::out_of_range);
    EXPECT_THROW(range.clear(4, 4), std::out_of_range);
    EXPECT_THROW(range.snapshot(3, 4), std::out_of_range);
    EXPECT_THROW(range.find(zero, 4, true), std::out_of_range);
    EXPECT_THROW(range.fillPattern(0, 1, {}), std::invalid_argument);
    const std::uint8_t five[8 * 5] = {};
    EXPECT_THROW(range.storeWords(0, five, 5), std::out_of_range);
    EXPECT_THROW(range.storeWords(1, five, 4), std::out_of_range);
    EXPECT_FALSE(range.isWritten(0)) << "nothing is stored by a refused change";
}

TEST(CascadeRange, SnapshotsHoldOnlyThePagesOfTheirRangeAndOnlyForTheirShape)
{
    CascadeConverter converter(kShapes[0].config());
    CascadeRange range(converter, kPorts[0]);
    EXPECT_EQ(range.snapshotAll().byteSize(), 0u) << "a memory never written holds no page";
    range.fillSequence(0, range.depth() - 1, UnlimitedVoid(0, 8), UnlimitedVoid(1, 8), false);
    const std::size_t whole = range.snapshotAll().byteSize();
    EXPECT_GE(whole, std::size_t{range.depth()});
    EXPECT_LE(range.snapshot(100, 200).byteSize(), whole / 3) << "one page of four, and its flags";
    range.fill(0, range.depth() - 1, UnlimitedVoid(7, 8));
    EXPECT_LE(range.snapshotAll().byteSize(), whole / 2)
        << "a constant fill's whole pages share one page: the first and the shorter last are kept";
    EXPECT_EQ(range.snapshotDefault().byteSize(), 0u);
    EXPECT_FALSE(range.snapshotDefault().holdsPages());
    range.clear(0, range.depth() - 1);
    EXPECT_EQ(range.snapshotAll().byteSize(), 0u) << "a memory cleared whole gives its pages back";

    ContentSnapshot taken = range.snapshot(0, 0);
    converter.setRequirements(UserLayerConfig{.readDepth = 50000, .readWidth = 32, .writeDepth = 400000, .writeWidth = 4});
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_THROW(range.restore(std::move(taken)), std::logic_error);
    EXPECT_THROW(range.restore(ContentSnapshot()), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RangeAgainstModel, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& shape) { return "shape" + std::to_string(shape.index); });

} // namespace
