// convert and info: the formats they read and write, what they report, and that a failed
// convert leaves its output file alone.

#include "BatchCommands.h"
#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "InjectedFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

namespace ZoziriHost {
namespace {

using ContentFileTest::ihex;
using ContentFileTest::ihexEnd;
using ContentFileTest::readText;
using ContentFileTest::ScratchDir;
using OrvaneCascade::CascadeConverter;

HostOptions parse(std::vector<std::string> args)
{
    std::vector<const char*> argv{"zoziri-host"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    return HostOptions::parse(static_cast<int>(argv.size()), argv.data());
}

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

CommandRun convert(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = runConvertCommand(parse(args), out, err);
    return {status, out.str(), err.str()};
}

CommandRun info(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = runInfoCommand(parse(args), out, err);
    return {status, out.str(), err.str()};
}

TEST(BatchCommands, OutputFormatComesFromTheExtension)
{
    const std::vector<std::pair<const char*, CascadeConverter::FileFormat>> cases = {
        {"a.hex", CascadeConverter::INTEL_HEX},  {"dir.x/A.IHEX", CascadeConverter::INTEL_HEX},
        {"a.s", CascadeConverter::MOTOROLA_S},   {"a.srec", CascadeConverter::MOTOROLA_S},
        {"a.s19", CascadeConverter::MOTOROLA_S}, {"a.S28", CascadeConverter::MOTOROLA_S},
        {"a.s37", CascadeConverter::MOTOROLA_S}, {"a.mot", CascadeConverter::MOTOROLA_S},
        {"a.mem", CascadeConverter::VERILOG_MEM}, {"a.BIN", CascadeConverter::RAW_BINARY},
        {"a.elf", CascadeConverter::UNKNOWN_FORMAT},
        {"hex", CascadeConverter::UNKNOWN_FORMAT}, {"dir.hex/a", CascadeConverter::UNKNOWN_FORMAT},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(formatOfExtension(path), format) << path;
}

TEST(BatchCommands, ConvertCarriesTheWordsFromOnePortToTheOther)
{
    ScratchDir dir;
    const std::string in = dir.write("in.hex", ihex(0, 0, {1, 2, 3, 4, 5}) + ihexEnd());
    const CommandRun toRead = convert({"convert", in, dir.path("words.mem"), "--ram", "8x8/2x32", "--to", "read"});
    ASSERT_EQ(toRead.status, 0) << toRead.err;
    EXPECT_EQ(readText(dir.path("words.mem")), "04030201\n00000005\n");

    const CommandRun back = convert({"convert", dir.path("words.mem"), dir.path("bytes.s19"), "--ram", "8x8/2x32", "--from",
                              "read"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(readText(dir.path("bytes.s19")),
              ContentFileTest::srec('0', 0, {'b', 'y', 't', 'e', 's'})
                  + ContentFileTest::srec('1', 0, {1, 2, 3, 4, 5, 0, 0, 0}) + ContentFileTest::srec('5', 1)
                  + ContentFileTest::srec('9', 0));
}

TEST(BatchCommands, FailedConvertNamesFileAndLineAndLeavesTheOutputAlone)
{
    ScratchDir dir;
    const std::string out = dir.write("out.hex", "old\n");
    const std::string in = dir.write("in.hex", ihex(0, 0, {1}) + ":0100010002FD\n");
    const CommandRun bad = convert({"convert", in, out});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "zoziri-host: " + in + ", line 2: bad checksum 0xFD, 0xFC expected\n");
    EXPECT_EQ(readText(out), "old\n");

    const CommandRun missing = convert({"convert", dir.path("missing.hex"), out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(dir.path("missing.hex") + ": cannot open it"), std::string::npos) << missing.err;

    const CommandRun tooBig = convert({"convert", dir.write("big.hex", ihex(0x400, 0, {1})), out});
    EXPECT_EQ(tooBig.status, 1);
    EXPECT_NE(tooBig.err.find("line 1: data at byte address 0x00000400 lies beyond the memory of 1024 words of 8 bits"),
              std::string::npos)
        << tooBig.err;
    const CommandRun beyondOne = convert({"convert", dir.path("big.hex"), out, "--ram", "1x32"});
    EXPECT_NE(beyondOne.err.find("lies beyond the memory of 1 word of 32 bits\n"), std::string::npos) << beyondOne.err;
    EXPECT_EQ(readText(out), "old\n");
}

// A program linked at 0x80000000 into a 4096 x 32 RAM and back to the same addresses, and a
// raw image read by its name or by --input-format.
TEST(BatchCommands, BaseAndRawBinaryCarryAFirmwareImage)
{
    ScratchDir dir;
    const std::string linked = dir.write("fw.hex", ihex(0, 4, {0x80, 0x00}) + ihex(0, 0, {1, 2, 3, 4, 5}) + ihexEnd());
    const std::string ram = "4096x32";
    EXPECT_EQ(convert({"convert", linked, dir.path("fw.bin"), "--ram", ram, "--base", "0x80000000"}).status, 0);
    std::string image(16384, '\0');
    image.replace(0, 5, "\x01\x02\x03\x04\x05");
    EXPECT_EQ(readText(dir.path("fw.bin")), image);

    EXPECT_EQ(convert({"convert", dir.path("fw.bin"), dir.path("back.s"), "--ram", ram, "--base", "2147483648"}).status, 0);
    const std::string back = readText(dir.path("back.s"));
    EXPECT_EQ(back.substr(back.find('\n') + 1, 14), "S3258000000001");

    const std::string renamed = dir.write("fw.img", image);
    EXPECT_EQ(convert({"convert", renamed, dir.path("x.hex"), "--ram", ram}).status, 1);
    EXPECT_EQ(convert({"convert", renamed, dir.path("x.hex"), "--ram", ram, "--input-format", "bin"}).status, 0);
    EXPECT_THROW(convert({"convert", renamed, dir.path("x.hex"), "--input-format", "elf"}), HostOptions::UsageError);

    const CommandRun unbased = convert({"convert", linked, dir.path("x.hex"), "--ram", ram});
    EXPECT_EQ(unbased.status, 1);
    const CommandRun shown = info({"info", linked, "--ram", ram, "--base", "0x80000000"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("bytes: 5 in 1 range: 0x80000000-0x80000004\n"), std::string::npos) << shown.out;
}

// The formats that share an extension with another are named: memb and hexw write and read
// what the editor's ports hold, and a .mem or .hex of theirs is never taken for them by name.
TEST(BatchCommands, FormatsOnlyANameChoosesAreReadAndWrittenByTheirName)
{
    ScratchDir dir;
    const std::string in = dir.write("in.hex", ihex(0, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}) + ihexEnd());
    const CommandRun binary = convert({"convert", in, dir.path("b.mem"), "--ram", "8x8/2x32", "--to", "read", "--format",
                                       "MEMB"});
    ASSERT_EQ(binary.status, 0) << binary.err;
    EXPECT_EQ(readText(dir.path("b.mem")), "00000100000000110000001000000001\n00001000000001110000011000000101\n");
    const CommandRun words = convert({"convert", dir.path("b.mem"), dir.path("w.hex"), "--ram", "8x8/2x32", "--from",
                                      "read", "--to", "read", "--input-format", "memb", "--format", "hexw"});
    ASSERT_EQ(words.status, 0) << words.err;
    EXPECT_EQ(readText(dir.path("w.hex")), ":0400000004030201F2\n:0400010008070605E1\n:00000001FF\n");
    const CommandRun back = convert({"convert", dir.path("w.hex"), dir.path("out.hex"), "--ram", "8x8/2x32", "--from",
                                     "read", "--input-format", "hexw"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(readText(dir.path("out.hex")), readText(in));
    EXPECT_EQ(formatOfExtension("b.mem"), CascadeConverter::VERILOG_MEM);
    EXPECT_EQ(formatOfExtension("w.hex"), CascadeConverter::INTEL_HEX);
    EXPECT_EQ(formatOfExtension("w.memb"), CascadeConverter::UNKNOWN_FORMAT);
}

// A file whose content is surely in a format only a name chooses says so: with a warning where
// it was read, with a hint where it was refused; a format the user named is taken as meant.
TEST(BatchCommands, AFileLikelyInAFormatOnlyANameChoosesIsToldWithItsInputFormat)
{
    ScratchDir dir;
    const std::string binary = dir.write("b.mem", "00000010\n00000001\n");
    const std::string wideBinary = dir.write("w.mem", "00000010\n11111111\n");
    const std::string words = dir.write("w.hex", ihex(0, 0, {1, 2, 3, 4}) + ihex(1, 0, {5, 6, 7, 8}) + ihexEnd());
    const std::string warning = "zoziri-host: warning: " + binary
                                + " may be a Binary Verilog Memory file: read it with --input-format memb if it is one\n";
    const CommandRun read = convert({"convert", binary, dir.path("o.mem"), "--ram", "4x8"});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.err, warning);
    const CommandRun described = info({"info", binary, "--ram", "4x8"});
    EXPECT_EQ(described.err, warning);
    EXPECT_EQ(info({"info", binary, "--ram", "4x8", "--input-format", "mem"}).err, "");

    const CommandRun refused = convert({"convert", wideBinary, dir.path("o.mem"), "--ram", "4x8"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "zoziri-host: " + wideBinary + ", line 2: the word at word address @1 does not fit the "
                           "port's 8 bits\nzoziri-host: hint: " + wideBinary
                           + " may be a Binary Verilog Memory file: read it with --input-format memb\n");
    const CommandRun wordRecords = info({"info", words, "--ram", "4x32"});
    EXPECT_EQ(wordRecords.status, 1);
    EXPECT_NE(wordRecords.err.find("\nzoziri-host: hint: " + words
                                   + " may be a Word-Addressed Intel-Hex file: read it with --input-format hexw\n"),
              std::string::npos)
        << wordRecords.err;
    EXPECT_EQ(info({"info", words, "--ram", "4x32", "--input-format", "hex"}).err.find("hint"), std::string::npos);
}

TEST(BatchCommands, OutputWithoutAKnownExtensionIsABadArgument)
{
    ScratchDir dir;
    const CommandRun run = convert({"convert", dir.write("in.hex", ihexEnd()), dir.path("out.elf")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot tell the format of"), std::string::npos);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in.hex"});
}

TEST(BatchCommands, InfoTellsFormatRecordsRangesAndWords)
{
    ScratchDir dir;
    const std::string in = dir.write("in.hex", ihex(0, 4, {0, 0}) + ihex(0x10, 0, {1, 2, 3}) + ihex(0x13, 0, {4})
                                                   + ihex(0x20, 0, {5}) + ihexEnd());
    const CommandRun run = info({"info", in, "--ram", "64x16/32x32"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, in + ": Intel-Hex, 5 lines\n"
                            "records: 3 data, 1 end, 1 extended linear address\n"
                            "bytes: 5 in 2 ranges: 0x10-0x13, 0x20\n"
                            "write port (64 x 16): 3 words in 2 ranges: 8-9, 16\n");

    const std::string mem = dir.write("in.mem", "@2 A B\n");
    const CommandRun words = info({"info", mem});
    ASSERT_EQ(words.status, 0) << words.err;
    EXPECT_EQ(words.out, mem + ": Verilog Memory, 1 line\n"
                               "records: 2 data, 1 address\n"
                               "write port (1024 x 8): 2 words in 1 range: 2-3\n");

    const std::string mif = dir.write("in.mif", "-- by hand\nDEPTH = 64; Width = 16;\nADDRESS_RADIX = HEX; DATA_RADIX = DEC;\n"
                                                "CONTENT BEGIN\n0 : -1 2;\n[10..1F] : 7;\n[30..33] : 1 2;\nEND;\n");
    const CommandRun header = info({"info", mif, "--ram", "64x16/32x32"});
    ASSERT_EQ(header.status, 0) << header.err;
    EXPECT_EQ(header.out, mif + ": MIF, 8 lines\n"
                                "header: WIDTH = 16, DEPTH = 64, ADDRESS_RADIX = HEX, DATA_RADIX = DEC\n"
                                "records: 1 address, 2 range\n"
                                "write port (64 x 16): 22 words in 3 ranges: 0-1, 16-31, 48-51\n");
}

TEST(BatchCommands, InfoOfABadFileFailsLikeAnImport)
{
    ScratchDir dir;
    const CommandRun run = info({"info", dir.write("in.s", "S1\n")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in.s, line 1: truncated record"), std::string::npos) << run.err;
}

// Faults put in through the content files' system calls: convert tells them and leaves IN
// and OUT as they were.
TEST(BatchCommands, ConvertTellsAFailingDiskOrAChangingInputAndLeavesBothFilesAlone)
{
    std::string text;
    for (std::uint32_t offset = 0; offset < 0x10000; offset += 16)
        text += ihex(static_cast<std::uint16_t>(offset), 0, ContentFileTest::counting(16));
    struct Case {
        const char* name;
        void (*inject)(ContentFileTest::InjectedFileSystem& system, const std::string& in);
        const char* says;
    };
    const Case cases[] = {
        {"disk_full",
         [](ContentFileTest::InjectedFileSystem& system, const std::string&) {
             system.onWrite = [](int, const void*, std::size_t) {
                 errno = ENOSPC;
                 return ssize_t{-1};
             };
         },
         "out.hex: cannot write it: No space left on device"},
        {"input_cut_while_read",
         [](ContentFileTest::InjectedFileSystem& system, const std::string& in) {
             system.onRead = [&system, in, reads = 0](int fd, void* buffer, std::size_t count) mutable {
                 if (++reads == 2)
                     std::filesystem::resize_file(in, 20000);
                 return system.real.read(fd, buffer, count);
             };
         },
         "in.hex: the file changed while it was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string in = dir.write("in.hex", text);
        const std::string out = dir.write("out.hex", "old\n");
        const std::string input = readText(in);
        CommandRun run;
        {
            ContentFileTest::InjectedFileSystem system;
            c.inject(system, in);
            run = convert({"convert", in, out, "--ram", "65536x8"});
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "zoziri-host: " + dir.path(c.says) + "\n");
        EXPECT_EQ(readText(out), "old\n");
        if (std::string_view(c.name) == "disk_full") {
            EXPECT_TRUE(readText(in) == input);
        }
        EXPECT_EQ(dir.names().size(), 2u);
    }
}

} // namespace
} // namespace ZoziriHost
