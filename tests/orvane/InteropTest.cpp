// The readers and writers against the real peers: files written by objcopy, srec_cat,
// Python's intelhex and Icarus Verilog import to the right words, and the peers read the
// files we write back to the same image. A peer that is not installed skips its test.

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "PeerPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;

// The first Python that has the intelhex module, or nothing.
std::string pythonWithIntelHex()
{
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (commandWorks(std::string(python) + " -c 'import intelhex'"))
            return python;
    return {};
}

std::size_t wordBytesOf(unsigned width)
{
    return (width + 7) / 8;
}

// Random words of width bits, as the bytes a byte-oriented file holds for them.
Bytes randomImage(std::uint32_t words, unsigned width, unsigned seed)
{
    std::mt19937 random(seed);
    const std::size_t wordBytes = wordBytesOf(width);
    Bytes bytes(words * wordBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(random());
        if (i % wordBytes == wordBytes - 1 && width % 8 != 0)
            bytes[i] &= static_cast<std::uint8_t>((1u << (width % 8)) - 1);
    }
    return bytes;
}

void writeBinary(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes readBinary(const std::string& path)
{
    const std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

// The port's words as the bytes of a byte-oriented file.
Bytes portBytes(const CascadeConverter& converter, CascadeConverter::MemoryPort port)
{
    const auto& memory = converter.getMemory(port);
    const std::size_t wordBytes = wordBytesOf(memory.getDataWidth());
    Bytes bytes;
    for (std::uint32_t a = 0; a < memory.getDataDepth(); ++a) {
        const OrvaneUtils::UnlimitedVoid word = memory[a];
        bytes.insert(bytes.end(), word.getBytes().begin(), word.getBytes().begin() + static_cast<long>(wordBytes));
    }
    return bytes;
}

struct PeerFileCase {
    const char* name;
    std::string peer;   // the program that must be installed
    std::string command; // {bin} the image, {out} the file it writes, {offset} where the image starts
    unsigned width;
    std::uint32_t words; // in the image
    std::uint64_t offset; // byte address of the image, a multiple of the word's bytes
};

// Python's intelhex: image, output, offset, bytes per record, start address kind.
constexpr const char* kIntelHexScript = R"(
import sys
from intelhex import IntelHex
ih = IntelHex()
ih.frombytes(open(sys.argv[1], 'rb').read(), offset=int(sys.argv[3]))
if sys.argv[5] == 'eip':
    ih.start_addr = {'EIP': 0x12345678}
elif sys.argv[5] == 'csip':
    ih.start_addr = {'CS': 0x1234, 'IP': 0x5678}
ih.write_hex_file(sys.argv[2], byte_count=int(sys.argv[4]))
)";

// Replaces each {key} of the command by its value.
std::string expand(std::string command, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = command.find(key)) != std::string::npos;)
            command.replace(at, key.size(), value);
    return command;
}

// The peer's command ready to run, or nothing when the peer is missing.
std::string peerCommand(const std::string& peer, const std::string& command, const ScratchDir& dir)
{
    if (peer == "python") {
        const std::string python = pythonWithIntelHex();
        return python.empty() ? std::string()
                              : expand(command, {{"{python}", python},
                                                 {"{script}", quoted(dir.write("write_hex.py", kIntelHexScript))}});
    }
    return havePeer(peer) ? command : std::string();
}


const std::vector<PeerFileCase>& peerFileCases()
{
    static const std::vector<PeerFileCase> cases = {
        {"objcopy_ihex", "objcopy", "objcopy -I binary -O ihex {bin} {out}", 8, 200000, 0},
        {"objcopy_ihex_above_64KiB_576_bits", "objcopy",
         "objcopy -I binary -O ihex --change-addresses {offset} {bin} {out}", 576, 2048, 0x24000},
        {"objcopy_srec_above_64KiB_576_bits", "objcopy",
         "objcopy -I binary -O srec --change-addresses {offset} {bin} {out}", 576, 2048, 0x24000},
        {"objcopy_srec_12_bits", "objcopy", "objcopy -I binary -O srec {bin} {out}", 12, 40000, 0},
        {"srec_cat_intel_16_byte_records", "srec_cat", "srec_cat {bin} -binary -o {out} -intel -obs=16", 8, 70000, 0},
        {"srec_cat_intel_segmented_255_byte_records_start_address", "srec_cat",
         "srec_cat {bin} -binary -offset {offset} -o {out} -intel -address-length=3 -obs=255 "
         "-execution-start-address=0x12345",
         576, 3000, 0x24000},
        {"srec_cat_intel_linear_start_address_36_bits", "srec_cat",
         "srec_cat {bin} -binary -offset {offset} -o {out} -intel -address-length=4 -obs=32 "
         "-execution-start-address=0x12345678",
         36, 30000, 0x14000},
        {"srec_cat_s1", "srec_cat", "srec_cat {bin} -binary -o {out} -motorola -address-length=2 -obs=7", 8, 60000, 0},
        {"srec_cat_s2_start_address_12_bits", "srec_cat",
         "srec_cat {bin} -binary -o {out} -motorola -address-length=3 -obs=100 -execution-start-address=0x12", 12,
         50000, 0},
        {"srec_cat_s3_576_bits", "srec_cat",
         "srec_cat {bin} -binary -offset {offset} -o {out} -motorola -address-length=4 -obs=250", 576, 1500, 0x24000},
        // Its Verilog memory files open with a block comment.
        {"srec_cat_verilog_memory", "srec_cat", "srec_cat {bin} -binary -o {out} -VMem 8", 8, 70000, 0},
        {"srec_cat_verilog_memory_at_an_offset", "srec_cat", "srec_cat {bin} -binary -offset {offset} -o {out} -VMem 8",
         8, 3000, 0x24000},
        {"python_intelhex", "python", "{python} {script} {bin} {out} {offset} 16 none", 8, 100000, 0},
        {"python_intelhex_start_linear_576_bits", "python", "{python} {script} {bin} {out} {offset} 32 eip", 576,
         2048, 0x24000},
        {"python_intelhex_start_segment_12_bits", "python", "{python} {script} {bin} {out} {offset} 255 csip", 12,
         20000, 0x100},
    };
    return cases;
}

void PrintTo(const PeerFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class PeerFile : public ::testing::TestWithParam<PeerFileCase> {};

TEST_P(PeerFile, ImportsToTheRightWords)
{
    const PeerFileCase& c = GetParam();
    ScratchDir dir;
    const std::string command = peerCommand(c.peer, c.command, dir);
    if (command.empty())
        GTEST_SKIP() << c.peer << " is not installed";
    const Bytes image = randomImage(c.words, c.width, c.width * 31 + c.words);
    const std::string bin = dir.path("image.bin");
    const std::string out = dir.path("peer.file");
    writeBinary(bin, image);
    run(expand(command, {{"{bin}", quoted(bin)}, {"{out}", quoted(out)}, {"{offset}", std::to_string(c.offset)}}));

    const std::size_t wordBytes = wordBytesOf(c.width);
    const auto depth = static_cast<std::uint32_t>(c.offset / wordBytes + c.words + 5);
    CascadeConverter converter = makeConverter(depth, c.width, depth, c.width);
    ASSERT_EQ(converter.readAll({out, CascadeConverter::UNKNOWN_FORMAT}, WRITE), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    Bytes expected(depth * wordBytes, 0);
    std::copy(image.begin(), image.end(), expected.begin() + static_cast<long>(c.offset));
    EXPECT_TRUE(portBytes(converter, WRITE) == expected);
}

INSTANTIATE_TEST_SUITE_P(Interop, PeerFile, ::testing::ValuesIn(peerFileCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct PeerReader {
    const char* name;
    std::string peer;
    CascadeConverter::FileFormat format;
    std::string command; // {in} our file, {bin} the image it writes
};

void PrintTo(const PeerReader& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<PeerReader>& peerReaders()
{
    static const std::vector<PeerReader> readers = {
        {"objcopy_ihex", "objcopy", CascadeConverter::INTEL_HEX, "objcopy -I ihex -O binary {in} {bin}"},
        {"objcopy_srec", "objcopy", CascadeConverter::MOTOROLA_S, "objcopy -I srec -O binary {in} {bin}"},
        {"srec_cat_intel", "srec_cat", CascadeConverter::INTEL_HEX, "srec_cat {in} -intel -o {bin} -binary"},
        {"srec_cat_motorola", "srec_cat", CascadeConverter::MOTOROLA_S, "srec_cat {in} -motorola -o {bin} -binary"},
        {"python_intelhex", "python", CascadeConverter::INTEL_HEX,
         "{python} -c \"import sys; from intelhex import IntelHex; "
         "open(sys.argv[2], 'wb').write(IntelHex(sys.argv[1]).tobinstr())\" {in} {bin}"},
    };
    return readers;
}

class PeerReadsOurFile : public ::testing::TestWithParam<PeerReader> {};

// Depths past 64 KiB of bytes bring the extended address records and S2 records in.
TEST_P(PeerReadsOurFile, ToTheSameImage)
{
    const PeerReader& c = GetParam();
    ScratchDir dir;
    const std::string command = peerCommand(c.peer, c.command, dir);
    if (command.empty())
        GTEST_SKIP() << c.peer << " is not installed";
    for (const auto& [depth, width] : {std::pair{70000u, 8u}, {40000u, 12u}, {2048u, 576u}, {30000u, 33u}}) {
        SCOPED_TRACE(std::to_string(depth) + "x" + std::to_string(width));
        const std::size_t wordBytes = wordBytesOf(width);
        CascadeConverter converter = makeConverter(depth, width, depth, width);
        const Bytes image = randomImage(depth, width, width);
        // Some words stay unwritten and go out as the default.
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0x15, width), WRITE);
        for (std::uint32_t a = 0; a < depth; ++a)
            if (a % 5 != 3)
                setWord(converter, WRITE, a,
                        Bytes(image.begin() + static_cast<long>(a * wordBytes),
                              image.begin() + static_cast<long>((a + 1) * wordBytes)));
        const std::string extension = CascadeConverter::getFileExtensionString(c.format);
        ASSERT_EQ(converter.writeAll({dir.directory(), "ours", extension, c.format}, WRITE),
                  CascadeConverter::FILE_SUCCESS);
        const std::string bin = dir.path("peer.bin");
        run(expand(command, {{"{in}", quoted(dir.path("ours." + extension))}, {"{bin}", quoted(bin)}}));
        EXPECT_TRUE(readBinary(bin) == portBytes(converter, WRITE));
    }
}

INSTANTIATE_TEST_SUITE_P(Interop, PeerReadsOurFile, ::testing::ValuesIn(peerReaders()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One RAM seen through both ports: write 16384 x 8, read 4096 x 32, as firmware linked at
// 0x80000000 meets it.
constexpr std::uint32_t kBase = 0x80000000;

struct BasePeer {
    const char* name;
    std::string peer;
    CascadeConverter::FileFormat format;
    std::string make; // {bin} an image to {out}, placed at {base}
    std::string read; // {in} a file of ours back to the image {bin}, from {base}
};

void PrintTo(const BasePeer& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<BasePeer>& basePeers()
{
    static const std::vector<BasePeer> peers = {
        {"srec_cat_intel", "srec_cat", CascadeConverter::INTEL_HEX,
         "srec_cat {bin} -binary -offset {base} -o {out} -intel", "srec_cat {in} -intel -offset -{base} -o {bin} -binary"},
        {"srec_cat_motorola", "srec_cat", CascadeConverter::MOTOROLA_S,
         "srec_cat {bin} -binary -offset {base} -o {out} -motorola -address-length=4",
         "srec_cat {in} -motorola -offset -{base} -o {bin} -binary"},
        {"objcopy_ihex", "objcopy", CascadeConverter::INTEL_HEX,
         "objcopy -I binary -O ihex --change-addresses {base} {bin} {out}",
         "objcopy -I ihex -O binary --change-addresses -{base} {in} {bin}"},
        {"objcopy_srec", "objcopy", CascadeConverter::MOTOROLA_S,
         "objcopy -I binary -O srec --change-addresses {base} {bin} {out}",
         "objcopy -I srec -O binary --change-addresses -{base} {in} {bin}"},
    };
    return peers;
}

class BaseAddressPeer : public ::testing::TestWithParam<BasePeer> {};

// The peer's file at the base imports to the RAM's first bytes, and ours exported at the base
// is read by the peer, shifted back, to the same image; both ports.
TEST_P(BaseAddressPeer, RoundTripsThroughEitherPort)
{
    const BasePeer& c = GetParam();
    if (!havePeer(c.peer))
        GTEST_SKIP() << c.peer << " is not installed";
    for (const auto port : {CascadeConverter::WRITE_PORT, CascadeConverter::READ_PORT}) {
        SCOPED_TRACE(port == WRITE ? "write port" : "read port");
        ScratchDir dir;
        const Bytes image = randomImage(16384, 8, 7 + static_cast<unsigned>(port));
        const std::string bin = dir.path("image.bin");
        writeBinary(bin, image);
        const std::string peerFile = dir.path("peer.file");
        const std::vector<std::pair<std::string, std::string>> base{{"{base}", std::to_string(kBase)}};
        run(expand(c.make, {{"{bin}", quoted(bin)}, {"{out}", quoted(peerFile)}, base[0]}));

        CascadeConverter converter = makeConverter(16384, 8, 4096, 32);
        ASSERT_EQ(converter.readAll({peerFile, CascadeConverter::UNKNOWN_FORMAT, kBase}, port),
                  CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        EXPECT_TRUE(portBytes(converter, port) == image);

        const std::string extension = CascadeConverter::getFileExtensionString(c.format);
        ASSERT_EQ(converter.writeAll({dir.directory(), "ours", extension, c.format, kBase}, port),
                  CascadeConverter::FILE_SUCCESS);
        const std::string back = dir.path("back.bin");
        run(expand(c.read, {{"{in}", quoted(dir.path("ours." + extension))}, {"{bin}", quoted(back)}, base[0]}));
        EXPECT_TRUE(readBinary(back) == image);
        // objcopy writes a binary from the file's lowest address: ours starts at the base.
        run("objcopy -I " + std::string(c.format == CascadeConverter::INTEL_HEX ? "ihex" : "srec") + " -O binary "
            + quoted(dir.path("ours." + extension)) + " " + quoted(back));
        EXPECT_TRUE(readBinary(back) == image);
    }
}

INSTANTIATE_TEST_SUITE_P(Interop, BaseAddressPeer, ::testing::ValuesIn(basePeers()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// objcopy's raw binary and ours are the same bytes both ways, at widths whose words leave
// bits unused (1, 7) and at the widest, through either port.
TEST(InteropRawBinary, AgreesWithObjcopyBothWaysThroughEitherPort)
{
    if (!havePeer("objcopy"))
        GTEST_SKIP() << "objcopy is not installed";
    struct Shape {
        std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
    };
    for (const Shape& shape : {Shape{1024, 1, 128, 8}, Shape{512, 7, 128, 28}, Shape{64, 576, 128, 288},
                               Shape{128, 288, 64, 576}}) {
        for (const auto port : {CascadeConverter::WRITE_PORT, CascadeConverter::READ_PORT}) {
            const std::uint32_t depth = port == WRITE ? shape.writeDepth : shape.readDepth;
            const unsigned width = port == WRITE ? shape.writeWidth : shape.readWidth;
            SCOPED_TRACE(std::to_string(depth) + "x" + std::to_string(width));
            ScratchDir dir;
            const Bytes image = randomImage(depth, width, depth + width);
            const std::string bin = dir.path("image.bin");
            writeBinary(bin, image);

            CascadeConverter ours = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            ASSERT_EQ(ours.readAll({bin, CascadeConverter::RAW_BINARY}, port), CascadeConverter::FILE_SUCCESS)
                << CascadeConverter::getLastFileStatus().text;
            EXPECT_TRUE(portBytes(ours, port) == image);

            run("objcopy -I binary -O ihex " + quoted(bin) + " " + quoted(dir.path("peer.hex")));
            CascadeConverter theirs = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            ASSERT_EQ(theirs.readAll({dir.path("peer.hex"), CascadeConverter::UNKNOWN_FORMAT}, port),
                      CascadeConverter::FILE_SUCCESS);
            EXPECT_EQ(allWords(theirs, port), allWords(ours, port));

            ASSERT_EQ(ours.writeAll({dir.directory(), "ours", "bin", CascadeConverter::RAW_BINARY}, port),
                      CascadeConverter::FILE_SUCCESS);
            EXPECT_TRUE(readBinary(dir.path("ours.bin")) == image);
            ASSERT_EQ(ours.writeAll({dir.directory(), "ours", "hex", CascadeConverter::INTEL_HEX}, port),
                      CascadeConverter::FILE_SUCCESS);
            run("objcopy -I ihex -O binary " + quoted(dir.path("ours.hex")) + " " + quoted(dir.path("peer.bin")));
            EXPECT_TRUE(readBinary(dir.path("peer.bin")) == readBinary(dir.path("ours.bin")));
        }
    }
}

// srec_cat writes a MIF word from its image's bytes the first most significant, and reads one
// back to bytes the least significant first, as our image holds them.
Bytes mostSignificantFirst(Bytes bytes, std::size_t wordBytes)
{
    for (auto word = bytes.begin(); word != bytes.end(); word += static_cast<long>(wordBytes))
        std::reverse(word, word + static_cast<long>(wordBytes));
    return bytes;
}

// srec_cat reads our MIF to the words we wrote, and writes MIF we read to the words it means,
// through either port at the widths it takes (whole bytes). Its reader takes a range's
// addresses for bytes, so the random words here hold no run that we would write as one.
TEST(InteropMif, SrecCatReadsOurFilesAndWritesFilesWeRead)
{
    if (!havePeer("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed";
    struct Shape {
        std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
    };
    for (const Shape& shape : {Shape{1024, 8, 256, 32}, Shape{512, 16, 256, 32}}) {
        for (const auto port : {CascadeConverter::WRITE_PORT, CascadeConverter::READ_PORT}) {
            const std::uint32_t depth = port == WRITE ? shape.writeDepth : shape.readDepth;
            const unsigned width = port == WRITE ? shape.writeWidth : shape.readWidth;
            SCOPED_TRACE(std::to_string(depth) + "x" + std::to_string(width));
            ScratchDir dir;
            const Bytes image = randomImage(depth, width, depth + width);
            writeBinary(dir.path("image.bin"), image);
            CascadeConverter ours = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            ASSERT_EQ(ours.readAll({dir.path("image.bin"), CascadeConverter::RAW_BINARY}, port),
                      CascadeConverter::FILE_SUCCESS);

            ASSERT_EQ(ours.writeAll({dir.directory(), "ours", "mif", CascadeConverter::MIF}, port),
                      CascadeConverter::FILE_SUCCESS);
            run("srec_cat " + quoted(dir.path("ours.mif")) + " -mif -o " + quoted(dir.path("peer.bin")) + " -binary");
            EXPECT_TRUE(readBinary(dir.path("peer.bin")) == image);

            writeBinary(dir.path("peer-image.bin"), mostSignificantFirst(image, wordBytesOf(width)));
            run("srec_cat " + quoted(dir.path("peer-image.bin")) + " -binary -o " + quoted(dir.path("peer.mif")) + " -mif "
                + std::to_string(width));
            CascadeConverter theirs = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            ASSERT_EQ(theirs.readAll({dir.path("peer.mif"), CascadeConverter::UNKNOWN_FORMAT}, port),
                      CascadeConverter::FILE_SUCCESS)
                << CascadeConverter::getLastFileStatus().text;
            EXPECT_EQ(allWords(theirs, port), allWords(ours, port));
        }
    }
}

// $readmemh and $readmemb give the words we wrote in their formats; $writememh's and
// $writememb's files, with their address comments, read back.
TEST(InteropVerilog, ReadmemLoadsOurWordsAndWritememReadsBack)
{
    if (!havePeer("iverilog") || !havePeer("vvp"))
        GTEST_SKIP() << "Icarus Verilog is not installed";
    struct Task {
        CascadeConverter::FileFormat format;
        const char* read;
        const char* write;
    };
    for (const Task& task : {Task{CascadeConverter::VERILOG_MEM, "$readmemh", "$writememh"},
                             Task{CascadeConverter::VERILOG_MEM_BINARY, "$readmemb", "$writememb"}})
        for (const auto& [depth, width] :
             {std::pair{64u, 1u}, {40u, 7u}, {100u, 12u}, {60u, 32u}, {50u, 33u}, {40u, 576u}}) {
            SCOPED_TRACE(std::string(task.read) + " " + std::to_string(depth) + "x" + std::to_string(width));
            ScratchDir dir;
            CascadeConverter converter = makeConverter(depth, width, depth, width);
            const Bytes image = randomImage(depth, width, width + 1);
            for (std::uint32_t a = 0; a < depth; ++a)
                setWord(converter, WRITE, a,
                        Bytes(image.begin() + static_cast<long>(a * wordBytesOf(width)),
                              image.begin() + static_cast<long>((a + 1) * wordBytesOf(width))));
            ASSERT_EQ(converter.writeAll({dir.directory(), "ours", "mem", task.format}, WRITE),
                      CascadeConverter::FILE_SUCCESS);
            const std::string bench = expand(R"(module tb;
  reg [{width}-1:0] mem [0:{depth}-1];
  integer i, f;
  initial begin
    {read}("{ours}", mem);
    f = $fopen("{shown}", "w");
    for (i = 0; i < {depth}; i = i + 1) $fdisplay(f, "%h", mem[i]);
    $fclose(f);
    {write}("{theirs}", mem);
  end
endmodule
)",
                                             {{"{width}", std::to_string(width)},
                                              {"{depth}", std::to_string(depth)},
                                              {"{read}", task.read},
                                              {"{write}", task.write},
                                              {"{ours}", dir.path("ours.mem")},
                                              {"{shown}", dir.path("shown.txt")},
                                              {"{theirs}", dir.path("theirs.mem")}});
            const std::string source = dir.write("tb.v", bench);
            run("iverilog -o " + quoted(dir.path("tb.vvp")) + " " + quoted(source));
            run("vvp -n " + quoted(dir.path("tb.vvp")) + " >/dev/null");

            std::string expected;
            for (const std::string& word : allWords(converter, WRITE))
                expected += word + "\n";
            std::string shown = readText(dir.path("shown.txt"));
            std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char ch) { return std::toupper(ch); });
            EXPECT_EQ(shown, expected);

            CascadeConverter back = makeConverter(depth, width, depth, width);
            ASSERT_EQ(back.readAll({dir.path("theirs.mem"), task.format}, WRITE), CascadeConverter::FILE_SUCCESS)
                << CascadeConverter::getLastFileStatus().text;
            EXPECT_EQ(allWords(back, WRITE), allWords(converter, WRITE));
        }
}

} // namespace
} // namespace ContentFileTest
