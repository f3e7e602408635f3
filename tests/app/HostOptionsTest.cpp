// The command line of zoziri-host: what each command takes, the defaults, and what is refused.

#include "HostOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZoziriHost {
namespace {

using Command = HostOptions::Command;
using OrvaneCascade::CascadeConverter;

HostOptions parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "zoziri-host");
    return HostOptions::parse(static_cast<int>(args.size()), args.data());
}

TEST(HostOptions, NoArgumentsEditsTheExampleRam)
{
    const HostOptions options = parse({});
    EXPECT_EQ(options.command, Command::Edit);
    EXPECT_TRUE(options.file.empty());
    EXPECT_EQ(options.ram, (OrvaneCascade::CascadeCalculator::UserLayerConfig{256, 32, 1024, 8, 0, 0}));
    EXPECT_EQ(options.addressRadix, NumGeneral::HEXADECIMAL);
    EXPECT_EQ(options.dataRadix, NumGeneral::HEXADECIMAL);
}

TEST(HostOptions, EditTakesAFileRamRadixesAndScreenshot)
{
    for (const auto& args : {std::vector<const char*>{"edit", "ram.hex", "--ram", "512x16/128x64", "--radix", "bin,DEC",
                                                       "--screenshot", "shot.png", "--size", "1100x900"},
                             std::vector<const char*>{"ram.hex", "--ram=512x16/128x64", "--radix=bin,dec",
                                                       "--screenshot=shot.png", "--size=1100X900"}}) {
        const HostOptions options = parse(args);
        EXPECT_EQ(options.command, Command::Edit);
        EXPECT_EQ(options.file, "ram.hex");
        EXPECT_EQ(options.ram, (OrvaneCascade::CascadeCalculator::UserLayerConfig{128, 64, 512, 16, 0, 0}));
        EXPECT_EQ(options.addressRadix, NumGeneral::BINARY);
        EXPECT_EQ(options.dataRadix, NumGeneral::DECIMAL);
        EXPECT_EQ(options.screenshot, "shot.png");
        EXPECT_EQ(options.windowSize, (HostOptions::WindowSize{1100, 900}));
    }
    EXPECT_EQ(parse({}).windowSize, HostOptions::WindowSize{}) << "the smallest size by default";
}

TEST(HostOptions, ConvertTakesInOutAndPorts)
{
    const HostOptions options = parse({"convert", "in.hex", "out.s", "--from", "read", "--to", "write", "--ram", "64x8"});
    EXPECT_EQ(options.command, Command::Convert);
    EXPECT_EQ(options.input, "in.hex");
    EXPECT_EQ(options.output, "out.s");
    EXPECT_EQ(options.fromPort, CascadeConverter::READ_PORT);
    EXPECT_EQ(options.toPort, CascadeConverter::WRITE_PORT);
    // One shape given: the read port has it too.
    EXPECT_EQ(options.ram, (OrvaneCascade::CascadeCalculator::UserLayerConfig{64, 8, 64, 8, 0, 0}));
}

// The word's value when it has no bits above 32.
std::uint32_t lowBits(const OrvaneUtils::UnlimitedVoid& word)
{
    EXPECT_FALSE(word.hasBitsAbove(32));
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && i < word.getBytes().size(); ++i)
        value |= std::uint32_t{word.getBytes()[i]} << (8 * i);
    return value;
}

TEST(HostOptions, CompareTakesTwoFilesAPortADefaultWordAndAMostOfRuns)
{
    const HostOptions options = parse({"compare", "a.hex", "-", "--through", "read", "--default", "0xFF", "--max",
                                       "0", "--ram", "64x8/16x32", "--base", "0x100"});
    EXPECT_EQ(options.command, Command::Compare);
    EXPECT_EQ(options.compareA, "a.hex");
    EXPECT_EQ(options.compareB, "-");
    EXPECT_EQ(options.throughPort, OrvaneCascade::CascadeConverter::READ_PORT);
    ASSERT_TRUE(options.defaultWord);
    EXPECT_EQ(lowBits(*options.defaultWord), 0xFFu);
    EXPECT_EQ(options.maxRuns, 0u);
    EXPECT_EQ(options.baseAddress, 0x100u);

    const HostOptions plain = parse({"compare", "a.hex", "b.mem"});
    EXPECT_EQ(plain.throughPort, OrvaneCascade::CascadeConverter::WRITE_PORT);
    EXPECT_FALSE(plain.defaultWord);
    EXPECT_EQ(plain.maxRuns, 20u);
    EXPECT_EQ(lowBits(*parse({"compare", "a", "b", "--default", "255"}).defaultWord), 0xFFu);
}

TEST(HostOptions, HelpAndVersionWinAnywhere)
{
    EXPECT_EQ(parse({"--help"}).command, Command::Help);
    EXPECT_EQ(parse({"convert", "a", "-h"}).command, Command::Help);
    EXPECT_EQ(parse({"info", "--bogus", "--version"}).command, Command::Version);
}

TEST(HostOptions, FilesAfterDoubleDashMayStartWithADash)
{
    EXPECT_EQ(parse({"info", "--", "-odd.hex"}).file, "-odd.hex");
}

struct BadLine {
    std::vector<const char*> args;
    const char* says;
};

TEST(HostOptions, BadCommandLinesAreRefusedSayingWhy)
{
    const std::vector<BadLine> cases = {
        {{"convert", "in.hex"}, "IN and OUT"},
        {{"convert", "a", "b", "c"}, "IN and OUT"},
        {{"info"}, "one FILE"},
        {{"compare", "a.hex"}, "compare takes A and B"},
        {{"compare", "-", "-"}, "compare reads only one of A and B from '-'"},
        {{"compare", "a", "b", "--to", "read"}, "compare takes no --to"},
        {{"convert", "a", "b", "--through", "read"}, "convert takes no --through"},
        {{"compare", "a", "b", "--through", "both"}, "unknown port 'both'"},
        {{"compare", "a", "b", "--default", "FF"}, "--default: 'FF' is not a word"},
        {{"compare", "a", "b", "--default", "4294967296"}, "--default: '4294967296' is not a word"},
        {{"compare", "a", "b", "--max", "-1"}, "--max: count '-1' is not a decimal number"},
        {{"edit", "a", "b"}, "at most one FILE"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"info", "f.hex", "--from", "read"}, "info takes no --from"},
        {{"convert", "a", "b", "--radix", "hex,hex"}, "convert takes no --radix"},
        {{"edit", "--screenshot"}, "--screenshot needs a value"},
        {{"--size", "1100"}, "--size: '1100' is not WIDTHxHEIGHT"},
        {{"--size", "0x900"}, "--size: 0 pixels is not 1 to 8192"},
        {{"--size", "1100x8193"}, "--size: 8193 pixels is not 1 to 8192"},
        {{"--size", "1100x-9"}, "--size: height '-9' is not a decimal number"},
        {{"info", "f.hex", "--size", "800x900"}, "info takes no --size"},
        {{"--ram", "1024"}, "not DEPTHxWIDTH"},
        {{"--ram", "0x8"}, "depth 0"},
        {{"--ram", "1048576x8"}, "depth 1048576"},
        {{"--ram", "16x577"}, "width 577"},
        {{"--ram", "16xA"}, "'A' is not a decimal number"},
        {{"--ram", "99999999999x8"}, "is not a decimal number of 32 bits"},
        {{"--radix", "hex"}, "not ADDR,DATA"},
        {{"--radix", "hex,oct"}, "unknown radix 'oct'"},
        {{"convert", "a", "b", "--to", "both"}, "unknown port 'both'"},
        {{"info", "f.hex", "--base", "0x"}, "--base: '0x' is not a byte address of 32 bits"},
        {{"info", "f.hex", "--base", "0x100000000"}, "--base: '0x100000000' is not a byte address"},
        {{"info", "f.hex", "--base", "4294967296"}, "--base: '4294967296' is not a byte address"},
        {{"info", "f.hex", "--base", "80000000h"}, "--base: '80000000h' is not a byte address"},
        {{"info", "f.hex", "--base", "-1"}, "--base: '-1' is not a byte address"},
    };
    for (const BadLine& c : cases) {
        try {
            parse(c.args);
            ADD_FAILURE() << c.says << ": accepted";
        } catch (const HostOptions::UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

// Hexadecimal after 0x, as linker maps write byte addresses, or decimal; every file command takes it.
TEST(HostOptions, BaseIsHexadecimalAfter0xOrDecimal)
{
    EXPECT_EQ(parse({"edit", "fw.hex", "--base", "0x80000000"}).baseAddress, 0x80000000u);
    EXPECT_EQ(parse({"info", "fw.hex", "--base=0XfffFFFFF"}).baseAddress, 0xFFFFFFFFu);
    EXPECT_EQ(parse({"convert", "a.hex", "b.s", "--base", "65536"}).baseAddress, 65536u);
    EXPECT_EQ(parse({"convert", "a.hex", "b.s", "--base", "0010"}).baseAddress, 10u);
    EXPECT_EQ(parse({"convert", "-", "b.s", "--input-format", "bin"}).inputFormat, "bin");
    EXPECT_EQ(parse({"convert", "a.hex", "b.s"}).baseAddress, 0u);
}

TEST(HostOptions, RamThatNoMemoryCanHaveIsAUsageErrorWhenBuilt)
{
    for (const char* ram : {"16x8/4x16", "12x8/4x24", "300x12/100x36"}) {
        const HostOptions options = parse({"--ram", ram});
        EXPECT_THROW(options.makeConverter(), HostOptions::UsageError) << ram;
    }
    const auto converter = parse({"--ram", "1024x8/256x32"}).makeConverter();
    EXPECT_EQ(converter.getMemory(CascadeConverter::READ_PORT).getDataWidth(), 32u);
}

} // namespace
} // namespace ZoziriHost
