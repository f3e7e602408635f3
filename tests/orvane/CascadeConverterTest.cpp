#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "OrvaneCascade.h"
#include "OrvaneTestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::InvalidArgumentException;
using OrvaneCascade::CascadeCalculator::UserLayerConfig;
using OrvaneUtils::UnlimitedVoid;

namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;
constexpr auto READ = CascadeConverter::READ_PORT;

UserLayerConfig shape(std::uint32_t writeDepth, std::uint32_t writeWidth, std::uint32_t readDepth, std::uint32_t readWidth)
{
    return UserLayerConfig{.readDepth = readDepth, .readWidth = readWidth, .writeDepth = writeDepth, .writeWidth = writeWidth};
}

UnlimitedVoid read(CascadeConverter& converter, CascadeConverter::MemoryPort port, std::uint32_t address)
{
    return converter.getMemory(port)[address];
}

void write(CascadeConverter& converter, CascadeConverter::MemoryPort port, std::uint32_t address, std::uint32_t value)
{
    auto& memory = converter.getMemory(port);
    memory[address] = UnlimitedVoid(value, memory.getDataWidth());
}

std::string hexOf(const UnlimitedVoid& word)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(word, NumGeneral::HEXADECIMAL, text);
    return text;
}

UnlimitedVoid fromHex(const std::string& text, unsigned width)
{
    UnlimitedVoid word;
    EXPECT_EQ(OrvaneUtils::numStringToUVoid(text, NumGeneral::HEXADECIMAL, width, word), 1);
    return word;
}

TEST(CascadeConverter, ShapeLimits)
{
    struct Case {
        std::uint32_t value;
        int depth;
        int width;
    };
    constexpr Case cases[] = {{0, 3, 3},   {1, 1, 1},       {576, 1, 1},       {577, 1, 2},
                              {1048575, 1, 2}, {1048576, 2, 2}, {UINT32_MAX, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(CascadeConverter::validateDataDepth(c.value), c.depth) << c.value;
        EXPECT_EQ(CascadeConverter::validateDataWidth(c.value), c.width) << c.value;
    }
}

TEST(CascadeConverter, SetRequirementsReportsTheBrokenRuleAndStoresOnlyAccepted)
{
    struct Case {
        UserLayerConfig requirements;
        int code; // 0: accepted
    };
    const Case cases[] = {
        {shape(1024, 8, 256, 32), 0},
        {shape(300, 12, 400, 9), 2},   // equal products, 12 and 9 not multiples
        {shape(1024, 8, 512, 32), 1},
        {shape(10, 12, 10, 9), 1},     // both rules broken: the product rule is reported
        {shape(0, 8, 0, 16), 3},       // equal (zero) products, but no memory has depth 0
        {shape(1, 0, 1, 0), 3},
        {shape(1048576, 1, 2048, 512), 3},
        {shape(300, 12, 100, 36), 0},  // passes both rules, even if it cannot be built
    };
    for (const auto& c : cases) {
        CascadeConverter converter(shape(16, 4, 8, 8));
        const UserLayerConfig before = converter.getConfig().userLayerConfig;
        if (c.code == 0) {
            converter.setRequirements(c.requirements);
            EXPECT_EQ(converter.getConfig().userLayerConfig, c.requirements);
            continue;
        }
        try {
            converter.setRequirements(c.requirements);
            ADD_FAILURE() << "accepted requirements that break a rule, expected code " << c.code;
        } catch (const InvalidArgumentException& e) {
            EXPECT_EQ(e.errorCode(), c.code);
        }
        EXPECT_EQ(converter.getConfig().userLayerConfig, before);
    }
}

TEST(CascadeConverter, RequirementsPassBothUntouchedWords)
{
    UserLayerConfig requirements = shape(1024, 8, 256, 32);
    requirements.reserved1 = 0xDEAD;
    requirements.reserved2 = 7;
    CascadeConverter converter(requirements);
    EXPECT_EQ(converter.getConfig().userLayerConfig, requirements);
}

TEST(CascadeConverter, RecalculateRefusesWidthRatiosThatAreNoPowerOfTwo)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    write(converter, WRITE, 0, 0x5A);
    converter.setRequirements(shape(300, 12, 100, 36));
    EXPECT_EQ(converter.recalculate(), 0);
    EXPECT_EQ(converter.getConfig().userLayerConfig, shape(300, 12, 100, 36));
    EXPECT_EQ(converter.getMemory(WRITE).getDataDepth(), 1024u);
    EXPECT_EQ(converter.getMemory(WRITE).getDataWidth(), 8u);
    EXPECT_EQ(converter.getMemory(READ).getDataDepth(), 256u);
    EXPECT_EQ(converter.getMemory(READ).getDataWidth(), 32u);
    EXPECT_EQ(read(converter, WRITE, 0), UnlimitedVoid(0x5A, 8));

    // 576 = 9 * 64: a multiple, but no power of two.
    converter.setRequirements(shape(576, 1, 1, 576));
    EXPECT_EQ(converter.recalculate(), 0);
    EXPECT_EQ(converter.getMemory(READ).getDataWidth(), 32u);

    EXPECT_THROW(CascadeConverter(shape(300, 12, 100, 36)), std::invalid_argument);
    EXPECT_THROW(CascadeConverter(shape(1024, 8, 512, 32)), InvalidArgumentException);
}

TEST(CascadeConverter, PortsAreTwoViewsOfOneImage)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    for (std::uint32_t a = 0; a < 4; ++a)
        write(converter, WRITE, a, 0x11 * (a + 1));
    EXPECT_EQ(read(converter, READ, 0), UnlimitedVoid(0x44332211, 32));

    write(converter, READ, 255, 0xA1B2C3D4);
    EXPECT_EQ(read(converter, WRITE, 1020), UnlimitedVoid(0xD4, 8));
    EXPECT_EQ(read(converter, WRITE, 1023), UnlimitedVoid(0xA1, 8));
}

// A word written through one port reads back through the other as the same bits, for
// shapes with byte-aligned, unaligned and single-bit words.
TEST(CascadeConverter, WordsWrittenThroughOnePortReadThroughTheOther)
{
    const UserLayerConfig shapes[] = {
        shape(1024, 8, 256, 32), shape(256, 32, 1024, 8), shape(64, 9, 32, 18),
        shape(32, 18, 64, 9),    shape(1024, 1, 2, 512),  shape(2, 512, 1024, 1),
        shape(128, 9, 2, 576),   shape(2, 576, 128, 9),   shape(40, 33, 20, 66),
    };
    std::mt19937 random(12345);
    for (const auto& s : shapes) {
        for (auto from : {WRITE, READ}) {
            const auto to = from == WRITE ? READ : WRITE;
            CascadeConverter converter(s);
            auto& source = converter.getMemory(from);
            auto& target = converter.getMemory(to);
            const std::uint32_t w = source.getDataWidth();
            const std::uint64_t bits = std::uint64_t{source.getDataDepth()} * w;
            std::vector<bool> expected(bits, false);
            for (std::uint32_t a : {0u, 1u, source.getDataDepth() / 2, source.getDataDepth() - 1}) {
                std::vector<unsigned char> bytes(w / 8 + 1);
                for (auto& b : bytes)
                    b = static_cast<unsigned char>(random());
                const UnlimitedVoid word(bytes.data(), bytes.size(), w);
                source[a] = word;
                for (std::uint32_t i = 0; i < w; ++i)
                    expected[std::uint64_t{a} * w + i] = (word.getBytes()[i / 8] >> (i % 8)) & 1;
            }
            const std::uint32_t tw = target.getDataWidth();
            for (std::uint32_t a = 0; a < target.getDataDepth(); ++a) {
                const UnlimitedVoid got = target[a];
                ASSERT_EQ(got.getWidth(), tw);
                for (std::uint32_t i = 0; i < tw; ++i)
                    ASSERT_EQ(((got.getBytes()[i / 8] >> (i % 8)) & 1) != 0, expected[std::uint64_t{a} * tw + i])
                        << "write width " << s.writeWidth << " read width " << s.readWidth << " from port " << from
                        << " address " << a << " bit " << i;
            }
        }
    }
}

TEST(CascadeConverter, UnwrittenUnitsReadAsTheDefaultUnit)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    converter.setDefaultWord(UnlimitedVoid(0xAB, 8), WRITE);
    write(converter, WRITE, 1, 0x00);
    EXPECT_EQ(read(converter, READ, 0), UnlimitedVoid(0xABAB00AB, 32));
    EXPECT_EQ(read(converter, READ, 1), UnlimitedVoid(0xABABABAB, 32));
    EXPECT_EQ(read(converter, WRITE, 0), UnlimitedVoid(0xAB, 8));

    // A write through the wider port writes all its units: a later default does not show there.
    write(converter, READ, 1, 0);
    converter.setDefaultWord(UnlimitedVoid(0x11, 8), WRITE);
    for (std::uint32_t a = 4; a < 8; ++a)
        EXPECT_EQ(read(converter, WRITE, a), UnlimitedVoid(0, 8)) << a;
    EXPECT_EQ(read(converter, READ, 0), UnlimitedVoid(0x11110011, 32));
}

TEST(CascadeConverter, DefaultWordRulesPerPort)
{
    struct Case {
        UserLayerConfig shape;
        CascadeConverter::MemoryPort port;
        std::string hex;
        int status;
    };
    const Case cases[] = {
        {shape(1024, 8, 256, 32), WRITE, "5A", CascadeConverter::DEFAULT_VALID},
        {shape(1024, 8, 256, 32), WRITE, "1FF", CascadeConverter::DEFAULT_TOO_LARGE},
        {shape(1024, 8, 256, 32), READ, "5A5A5A5A", CascadeConverter::DEFAULT_VALID},
        {shape(1024, 8, 256, 32), READ, "0", CascadeConverter::DEFAULT_VALID},
        {shape(1024, 8, 256, 32), READ, "5A5A5A5B", CascadeConverter::DEFAULT_NOT_REPEATING},
        {shape(1024, 8, 256, 32), READ, "5A", CascadeConverter::DEFAULT_NOT_REPEATING},
        {shape(1024, 8, 256, 32), READ, "15A5A5A5A", CascadeConverter::DEFAULT_TOO_LARGE},
        {shape(256, 32, 1024, 8), READ, "C3", CascadeConverter::DEFAULT_VALID},
        {shape(256, 32, 1024, 8), WRITE, "C3C3C3C3", CascadeConverter::DEFAULT_VALID},
        {shape(256, 32, 1024, 8), WRITE, "12345678", CascadeConverter::DEFAULT_NOT_REPEATING},
        {shape(64, 9, 32, 18), READ, "2B5AD", CascadeConverter::DEFAULT_NOT_REPEATING},
        {shape(64, 9, 32, 18), READ, "15AAD", CascadeConverter::DEFAULT_VALID}, // 0x0AD twice at 9 bits
        {shape(512, 16, 512, 16), WRITE, "1234", CascadeConverter::DEFAULT_VALID},
        {shape(512, 16, 512, 16), READ, "ABCD", CascadeConverter::DEFAULT_VALID},
        {shape(1024, 1, 2, 512), READ, std::string(128, 'F'), CascadeConverter::DEFAULT_VALID},
        {shape(1024, 1, 2, 512), READ, "1", CascadeConverter::DEFAULT_NOT_REPEATING},
        {shape(1024, 1, 2, 512), WRITE, "1", CascadeConverter::DEFAULT_VALID},
        {shape(128, 9, 2, 576), READ, std::string(144, 'F'), CascadeConverter::DEFAULT_VALID},
        {shape(128, 9, 2, 576), READ, std::string(143, 'F'), CascadeConverter::DEFAULT_NOT_REPEATING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex + " through port " + std::to_string(c.port) + " of width "
                     + std::to_string(c.port == WRITE ? c.shape.writeWidth : c.shape.readWidth));
        CascadeConverter converter(c.shape);
        const auto width = converter.getMemory(c.port).getDataWidth();
        const UnlimitedVoid word = fromHex(c.hex, width);
        EXPECT_EQ(converter.validateDefaultWord(word, c.port), c.status);
        if (c.status != CascadeConverter::DEFAULT_VALID) {
            EXPECT_THROW(converter.setDefaultWord(word, c.port), std::invalid_argument);
            EXPECT_TRUE(converter.getDefaultWord(c.port).isZero());
            continue;
        }
        converter.setDefaultWord(word, c.port);
        EXPECT_EQ(converter.getDefaultWord(c.port), UnlimitedVoid(word.getBytes().data(), word.getBytes().size(), width));
        // Both ports show the one default, and so does every unwritten word.
        for (auto port : {WRITE, READ})
            EXPECT_EQ(read(converter, port, 1), converter.getDefaultWord(port)) << "port " << port;
    }
}

TEST(CascadeConverter, DefaultThroughTheWidePortSetsTheUnit)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    converter.setDefaultWord(UnlimitedVoid(0x12121212, 32), READ);
    EXPECT_EQ(converter.getDefaultWord(WRITE), UnlimitedVoid(0x12, 8));
    EXPECT_EQ(read(converter, WRITE, 1023), UnlimitedVoid(0x12, 8));
}

TEST(CascadeConverter, EraseThroughEitherPortErasesTheWholeMemory)
{
    for (auto port : {WRITE, READ}) {
        CascadeConverter converter(shape(1024, 8, 256, 32));
        converter.setDefaultWord(UnlimitedVoid(0x77, 8), WRITE);
        write(converter, WRITE, 3, 0x01);
        write(converter, READ, 200, 0x01020304);
        converter.getMemory(port).eraseAllData();
        EXPECT_EQ(read(converter, WRITE, 3), UnlimitedVoid(0x77, 8));
        EXPECT_EQ(read(converter, READ, 200), UnlimitedVoid(0x77777777, 32));
        EXPECT_EQ(converter.getDefaultWord(WRITE), UnlimitedVoid(0x77, 8)) << "erase keeps the default";
    }
}

TEST(CascadeConverter, PortsCheckAddressesAndWordWidths)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    auto& memory = converter.getMemory(READ);
    EXPECT_THROW(read(converter, READ, 256), std::out_of_range);
    EXPECT_THROW(memory[256] = UnlimitedVoid(1, 32), std::out_of_range);
    EXPECT_THROW(converter.getMemory(static_cast<CascadeConverter::MemoryPort>(2)), std::invalid_argument);

    EXPECT_EQ(memory.validateMemData(fromHex("FFFFFFFF", 32)), 1);
    EXPECT_EQ(memory.validateMemData(fromHex("1FFFFFFFF", 32)), 2);
    EXPECT_EQ(converter.getMemory(WRITE).validateMemData(fromHex("100", 8)), 2);

    // A narrower word stores as its value; a wider one stores its low bits.
    memory[0] = UnlimitedVoid(5, 3);
    EXPECT_EQ(read(converter, READ, 0), UnlimitedVoid(5, 32));
    memory[1] = fromHex("ABCDEF0123", 32);
    EXPECT_EQ(read(converter, READ, 1), UnlimitedVoid(0xCDEF0123, 32));
    EXPECT_EQ(read(converter, WRITE, 4), UnlimitedVoid(0x23, 8));
}

TEST(CascadeConverter, CopyCarriesContentConfigurationAndDefault)
{
    CascadeConverter original(shape(1024, 8, 256, 32));
    original.setDefaultWord(UnlimitedVoid(0x3C, 8), WRITE);
    write(original, WRITE, 5, 0x99);

    CascadeConverter copy(original);
    EXPECT_EQ(copy.getConfig().userLayerConfig, original.getConfig().userLayerConfig);
    EXPECT_EQ(read(copy, WRITE, 5), UnlimitedVoid(0x99, 8));
    EXPECT_EQ(read(copy, WRITE, 6), UnlimitedVoid(0x3C, 8));
    EXPECT_NE(&copy.getMemory(WRITE), &original.getMemory(WRITE));

    // The copy's ports are views of the copy only.
    write(copy, WRITE, 5, 0x01);
    copy.setDefaultWord(UnlimitedVoid(0, 8), WRITE);
    EXPECT_EQ(read(original, WRITE, 5), UnlimitedVoid(0x99, 8));
    EXPECT_EQ(read(original, WRITE, 6), UnlimitedVoid(0x3C, 8));
}

// Converters are equal when nothing a user could see or save tells them apart: a word written
// with the value an unwritten one shows still differs, and a change given back is no change.
TEST(CascadeConverter, ConvertersAreEqualByShapeDefaultAndWords)
{
    CascadeConverter original(shape(1024, 8, 256, 32));
    write(original, WRITE, 5, 0x99);
    const CascadeConverter saved(original);
    EXPECT_TRUE(original == saved);

    const std::pair<const char*, std::function<void(CascadeConverter&)>> changes[] = {
        {"a word", [](CascadeConverter& c) { write(c, READ, 200, 1); }},
        {"an unwritten word written as it reads", [](CascadeConverter& c) { write(c, WRITE, 6, 0); }},
        {"the default", [](CascadeConverter& c) { c.setDefaultWord(UnlimitedVoid(0x3C, 8), WRITE); }},
        {"the shape", [](CascadeConverter& c) {
             c.setRequirements(shape(512, 16, 256, 32));
             c.recalculate();
         }},
        {"the requirements alone", [](CascadeConverter& c) { c.setRequirements(shape(300, 12, 100, 36)); }},
    };
    for (const auto& [what, change] : changes) {
        CascadeConverter changed(saved);
        change(changed);
        EXPECT_FALSE(changed == saved) << what;
    }

    write(original, WRITE, 5, 0x01);
    write(original, WRITE, 5, 0x99);
    EXPECT_TRUE(original == saved) << "a word written back to its value";
}

TEST(CascadeConverter, AssignmentChangesContentInPlaceAndKeepsPortObjects)
{
    CascadeConverter saved(shape(1024, 8, 256, 32));
    write(saved, READ, 0, 0xCAFEBABE);

    CascadeConverter target(shape(64, 9, 32, 18));
    target.setDefaultWord(UnlimitedVoid(0x1FF, 9), WRITE);
    OrvaneMemory::MemoryInterface& writePort = target.getMemory(WRITE);
    OrvaneMemory::MemoryInterface& readPort = target.getMemory(READ);

    target = saved;
    EXPECT_EQ(&target.getMemory(WRITE), &writePort);
    EXPECT_EQ(&target.getMemory(READ), &readPort);
    EXPECT_EQ(writePort.getDataDepth(), 1024u);
    EXPECT_EQ(writePort.getDataWidth(), 8u);
    EXPECT_EQ(readPort.getDataDepth(), 256u);
    EXPECT_EQ(static_cast<UnlimitedVoid>(readPort[0]), UnlimitedVoid(0xCAFEBABE, 32));
    EXPECT_EQ(static_cast<UnlimitedVoid>(writePort[4]), UnlimitedVoid(0, 8));
    EXPECT_EQ(target.getConfig().userLayerConfig, saved.getConfig().userLayerConfig);

    // Writing through the kept references changes the target, never the source.
    writePort[0] = UnlimitedVoid(0x01, 8);
    EXPECT_EQ(read(saved, WRITE, 0), UnlimitedVoid(0xBE, 8));
    EXPECT_EQ(read(target, READ, 0), UnlimitedVoid(0xCAFEBA01, 32));

    auto& self = target;
    target = self;
    EXPECT_EQ(read(target, READ, 0), UnlimitedVoid(0xCAFEBA01, 32));
}

TEST(CascadeConverter, ReshapeKeepsTheLeadingBits)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    for (std::uint32_t a = 0; a < 1024; ++a)
        write(converter, WRITE, a, a & 0xFF);

    converter.setRequirements(shape(512, 8, 128, 32));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(converter.getMemory(WRITE).getDataDepth(), 512u);
    EXPECT_EQ(read(converter, WRITE, 511), UnlimitedVoid(0xFF, 8));
    EXPECT_EQ(read(converter, READ, 127), UnlimitedVoid(0xFFFEFDFC, 32));

    converter.setDefaultWord(UnlimitedVoid(0xEE, 8), WRITE);
    converter.setRequirements(shape(2048, 8, 512, 32));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(read(converter, WRITE, 300), UnlimitedVoid(300 & 0xFF, 8));
    EXPECT_EQ(read(converter, WRITE, 511), UnlimitedVoid(0xFF, 8));
    // Bits beyond the smaller shape start unwritten, not as the old content.
    EXPECT_EQ(read(converter, WRITE, 512), UnlimitedVoid(0xEE, 8));
    EXPECT_EQ(read(converter, WRITE, 2047), UnlimitedVoid(0xEE, 8));
}

TEST(CascadeConverter, ReshapeToAWiderUnitKeepsWhatTheMemoryShowed)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    converter.setDefaultWord(UnlimitedVoid(0xAB, 8), WRITE);
    write(converter, WRITE, 0, 0x12);

    converter.setRequirements(shape(512, 16, 256, 32));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(converter.getDefaultWord(WRITE), UnlimitedVoid(0xABAB, 16));
    EXPECT_EQ(read(converter, WRITE, 0), UnlimitedVoid(0xAB12, 16));
    EXPECT_EQ(read(converter, READ, 0), UnlimitedVoid(0xABABAB12, 32));

    // Word 0 now counts as written (one of its bits was); word 1 follows the default.
    converter.setDefaultWord(UnlimitedVoid(0, 16), WRITE);
    EXPECT_EQ(read(converter, WRITE, 0), UnlimitedVoid(0xAB12, 16));
    EXPECT_EQ(read(converter, WRITE, 1), UnlimitedVoid(0, 16));
}

TEST(CascadeConverter, ReshapeToANarrowerUnitTakesTheDefaultsFirstBits)
{
    CascadeConverter converter(shape(256, 32, 1024, 8));
    converter.setDefaultWord(UnlimitedVoid(0x5A, 8), READ);
    write(converter, READ, 0, 0x12);

    converter.setRequirements(shape(2048, 4, 256, 32));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(converter.getDefaultWord(WRITE), UnlimitedVoid(0xA, 4));
    EXPECT_EQ(converter.getDefaultWord(READ), UnlimitedVoid(0xAAAAAAAA, 32));
    EXPECT_EQ(read(converter, WRITE, 0), UnlimitedVoid(0x2, 4));
    EXPECT_EQ(read(converter, WRITE, 1), UnlimitedVoid(0x1, 4));
    EXPECT_EQ(read(converter, WRITE, 2), UnlimitedVoid(0xA, 4));
    EXPECT_EQ(read(converter, READ, 0), UnlimitedVoid(0xAAAAAA12, 32));
}

TEST(CascadeConverter, ReshapeAcrossUnalignedUnits)
{
    // 9-bit units become 18-bit units and back: what each address showed stays.
    CascadeConverter converter(shape(64, 9, 32, 18));
    converter.setDefaultWord(UnlimitedVoid(0x155, 9), WRITE);
    write(converter, WRITE, 3, 0x0F0);
    const std::uint32_t word1 = (0x0F0u << 9) | 0x155u;
    const std::uint32_t default18 = (0x155u << 9) | 0x155u;

    converter.setRequirements(shape(32, 18, 16, 36));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(read(converter, WRITE, 1), UnlimitedVoid(word1, 18));
    EXPECT_EQ(converter.getDefaultWord(WRITE), UnlimitedVoid(default18, 18));
    EXPECT_EQ(hexOf(read(converter, READ, 0)), "78556AB55");

    converter.setRequirements(shape(64, 9, 32, 18));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(converter.getDefaultWord(WRITE), UnlimitedVoid(0x155, 9));
    converter.setDefaultWord(UnlimitedVoid(0, 9), WRITE);
    EXPECT_EQ(read(converter, WRITE, 3), UnlimitedVoid(0x0F0, 9));
    EXPECT_EQ(read(converter, WRITE, 2), UnlimitedVoid(0x155, 9)) << "a unit sharing a written word counts as written";
    EXPECT_EQ(read(converter, WRITE, 0), UnlimitedVoid(0, 9));
}

TEST(CascadeConverter, RecalculateThatChangesNoShapeChangesNothing)
{
    CascadeConverter converter(shape(1024, 8, 256, 32));
    converter.setDefaultWord(UnlimitedVoid(0x42, 8), WRITE);
    write(converter, WRITE, 7, 0x24);
    converter.setRequirements(shape(1024, 8, 256, 32));
    EXPECT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(read(converter, WRITE, 7), UnlimitedVoid(0x24, 8));
    EXPECT_EQ(read(converter, WRITE, 6), UnlimitedVoid(0x42, 8));

    // The ports trade shapes: the image and the unit stay, so does what each address shows.
    converter.setRequirements(shape(256, 32, 1024, 8));
    ASSERT_EQ(converter.recalculate(), 1);
    EXPECT_EQ(read(converter, READ, 7), UnlimitedVoid(0x24, 8));
    EXPECT_EQ(read(converter, WRITE, 1), UnlimitedVoid(0x24424242, 32));
}

// What a converter shows: both ports word by word, the default and the shape.
struct Snapshot {
    std::vector<std::string> writeWords;
    std::vector<std::string> readWords;
    UnlimitedVoid defaultWord;
    UserLayerConfig shape;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshotOf(const CascadeConverter& converter)
{
    return {ContentFileTest::allWords(converter, WRITE), ContentFileTest::allWords(converter, READ),
            converter.getDefaultWord(WRITE), converter.getConfig().userLayerConfig};
}

// Copies share their content until one side writes; every way of writing must leave the
// other side as it was, whichever side writes and however the copy was made.
TEST(CascadeConverter, EveryChangeLeavesTheConvertersThatShareTheContentAlone)
{
    const ContentFileTest::ScratchDir dir;
    // One byte, 0x01 at byte address 5.
    const std::string hexFile = dir.write("one.hex", ":0100050001F9\n:00000001FF\n");

    struct Change {
        const char* name;
        std::function<void(CascadeConverter&)> apply;
        bool showsOnAnEmptyMemory = true;
    };
    const Change changes[] = {
        {"write through the narrow port", [](CascadeConverter& c) { write(c, WRITE, 5, 0x01); }},
        {"write through the wide port", [](CascadeConverter& c) { write(c, READ, 10, 0x12345678); }},
        {"erase", [](CascadeConverter& c) { c.getMemory(READ).eraseAllData(); }, false},
        {"reshape",
         [](CascadeConverter& c) {
             c.setRequirements(shape(512, 16, 256, 32));
             ASSERT_EQ(c.recalculate(), 1);
         }},
        {"readAll",
         [&](CascadeConverter& c) {
             ASSERT_EQ(c.readAll({hexFile, CascadeConverter::INTEL_HEX}, WRITE), CascadeConverter::FILE_SUCCESS);
         }},
    };
    enum class Copy { Constructed, Assigned };
    for (const bool withContent : {true, false}) {
        CascadeConverter base(shape(1024, 8, 256, 32));
        base.setDefaultWord(UnlimitedVoid(0x3C, 8), WRITE);
        if (withContent) {
            write(base, WRITE, 5, 0x99);
            write(base, READ, 10, 0xCAFEBABE);
        }
        const Snapshot before = snapshotOf(base);
        for (const Change& change : changes) {
            for (const Copy how : {Copy::Constructed, Copy::Assigned}) {
                for (const bool changeTheCopy : {true, false}) {
                    SCOPED_TRACE(std::string(change.name) + (withContent ? ", with content" : ", empty")
                                 + (how == Copy::Assigned ? ", assigned" : ", copy-constructed")
                                 + (changeTheCopy ? ", the copy changes" : ", the original changes"));
                    CascadeConverter original(base);
                    CascadeConverter assigned(shape(64, 9, 32, 18));
                    if (how == Copy::Assigned)
                        assigned = original;
                    CascadeConverter constructed(original);
                    CascadeConverter& copy = how == Copy::Assigned ? assigned : constructed;

                    CascadeConverter& changed = changeTheCopy ? copy : original;
                    const CascadeConverter& kept = changeTheCopy ? original : copy;
                    change.apply(changed);
                    if (withContent || change.showsOnAnEmptyMemory) {
                        EXPECT_NE(snapshotOf(changed), before) << "the change must show where it was made";
                    }
                    EXPECT_EQ(snapshotOf(kept), before);
                }
            }
        }
    }
}

TEST(CascadeConverter, AssignedContentStaysBehindThePortReferencesAndApartFromTheSource)
{
    CascadeConverter source(shape(1024, 8, 256, 32));
    write(source, WRITE, 3, 0x77);
    CascadeConverter target(shape(16, 8, 4, 32));
    OrvaneMemory::MemoryInterface& writePort = target.getMemory(WRITE);
    OrvaneMemory::MemoryInterface& readPort = target.getMemory(READ);

    target = source;
    write(source, WRITE, 3, 0x11);
    source.getMemory(READ).eraseAllData();
    EXPECT_EQ(static_cast<UnlimitedVoid>(writePort[3]), UnlimitedVoid(0x77, 8));

    writePort[4] = UnlimitedVoid(0x42, 8);
    EXPECT_EQ(static_cast<UnlimitedVoid>(readPort[1]), UnlimitedVoid(0x42, 32));
    EXPECT_EQ(read(target, READ, 0), UnlimitedVoid(0x77000000, 32));
    EXPECT_EQ(read(source, WRITE, 4), UnlimitedVoid(0, 8));

    // Assigned back: the source's ports show the target's content and write only there.
    OrvaneMemory::MemoryInterface& sourcePort = source.getMemory(WRITE);
    source = target;
    sourcePort[4] = UnlimitedVoid(0x01, 8);
    EXPECT_EQ(read(source, READ, 1), UnlimitedVoid(0x01, 32));
    EXPECT_EQ(static_cast<UnlimitedVoid>(readPort[1]), UnlimitedVoid(0x42, 32));
}

// Random hexadecimal digits for a word of width bits (a multiple of 4).
std::string randomHex(std::mt19937& random, unsigned width)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(width / 4, '0');
    for (char& digit : text)
        digit = kDigits[random() % 16];
    return text;
}

// Images of several pages, at word widths that do and do not divide a page evenly: every
// word stays whole in either port and across a reshape.
TEST(CascadeConverter, WordsOfLargeImagesStayWholeAcrossPagesPortsAndReshapes)
{
    struct Case {
        UserLayerConfig before;
        UserLayerConfig after; // narrow port of before = the wide port of after
    };
    const Case cases[] = {
        {shape(300000, 8, 75000, 32), shape(600000, 4, 300000, 8)},
        {shape(2000, 288, 1000, 576), shape(4000, 144, 2000, 288)},
        {shape(40000, 36, 20000, 72), shape(80000, 18, 40000, 36)},
    };
    std::mt19937 random(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.writeDepth) + "x" + std::to_string(c.before.writeWidth));
        CascadeConverter converter(c.before);
        const unsigned narrow = c.before.writeWidth;
        std::vector<std::string> words;
        for (std::uint32_t a = 0; a < c.before.writeDepth; ++a) {
            words.push_back(randomHex(random, narrow));
            converter.getMemory(WRITE)[a] = fromHex(words.back(), narrow);
        }
        const std::uint32_t ratio = c.before.readWidth / narrow;
        for (std::uint32_t a = 0; a < c.before.readDepth; ++a) {
            std::string expected;
            for (std::uint32_t part = ratio; part-- > 0;)
                expected += words[ratio * a + part];
            ASSERT_EQ(hexOf(read(converter, READ, a)), expected) << "read word " << a;
        }
        converter.setRequirements(c.after);
        ASSERT_EQ(converter.recalculate(), 1);
        EXPECT_EQ(ContentFileTest::allWords(converter, READ), words);
    }
}

// The editor's Cancel: the converter takes back the copy made when the dialog opened, after a
// load, edits on every page through both ports and a Reset, and shows every bit as before,
// written and unwritten words alike, behind the same port objects.
TEST(CascadeConverter, CancelAfterALoadEditsAndAResetRestoresEveryBit)
{
    const ContentFileTest::ScratchDir dir;
    // Every other 72-byte word of the first half of the memory.
    std::string file;
    for (std::uint32_t word = 0; word < 1500; word += 2)
        for (std::uint32_t part = 0; part < 72; part += 24)
            file += ContentFileTest::ihex(0, 4, {0, static_cast<std::uint8_t>((word * 72 + part) >> 16)})
                    + ContentFileTest::ihex(static_cast<std::uint16_t>(word * 72 + part), 0,
                                            ContentFileTest::counting(24, static_cast<std::uint8_t>(word + part)));
    const std::string path = dir.write("in.hex", file + ContentFileTest::ihexEnd());

    CascadeConverter converter(shape(6000, 288, 3000, 576));
    converter.setDefaultWord(fromHex("5A", 288), WRITE);
    ASSERT_EQ(converter.readAll({path, CascadeConverter::INTEL_HEX}, READ), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    const OrvaneMemory::MemoryInterface* const ports[] = {&converter.getMemory(WRITE), &converter.getMemory(READ)};
    const CascadeConverter saved(converter);
    const Snapshot before = snapshotOf(converter);

    std::mt19937 random(4);
    for (std::uint32_t a = 0; a < 3000; a += 97)
        converter.getMemory(READ)[a] = fromHex(randomHex(random, 576), 576);
    for (std::uint32_t a = 1; a < 6000; a += 211)
        converter.getMemory(WRITE)[a] = fromHex(randomHex(random, 288), 288);
    converter.getMemory(WRITE).eraseAllData();
    converter.getMemory(WRITE)[5999] = fromHex("1", 288);
    converter.setDefaultWord(fromHex("C3", 288), WRITE);
    ASSERT_NE(snapshotOf(converter), before);

    converter = saved;
    EXPECT_EQ(&converter.getMemory(WRITE), ports[0]);
    EXPECT_EQ(&converter.getMemory(READ), ports[1]);
    EXPECT_EQ(snapshotOf(converter), before);
    // Which words count as written shows under another default.
    CascadeConverter reference(saved);
    for (CascadeConverter* c : {&converter, &reference})
        c->setDefaultWord(fromHex("77", 288), WRITE);
    EXPECT_EQ(snapshotOf(converter), snapshotOf(reference));
    EXPECT_NE(snapshotOf(converter), before);
}

} // namespace
