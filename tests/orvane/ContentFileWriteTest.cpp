// Writing a port to a content file: the exact text of each format, the record kinds chosen
// by size, round trips at every width, and that a failed write leaves the target as it was.

#include "CodecPaths.h"
#include "ContentFileFormats.h"
#include "ContentFileThreads.h"
#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "OrvaneTestPrinters.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;
constexpr auto READ = CascadeConverter::READ_PORT;

// Takes the extension from the format, so the written file is always prefix, dot and that
// extension. Tests that need a base address set it on the returned description.
CascadeConverter::OutputFileDescriptionStruct outputIn(const ScratchDir& dir, const std::string& prefix,
                                                       CascadeConverter::FileFormat format)
{
    return {dir.directory(), prefix, CascadeConverter::getFileExtensionString(format), format};
}

// Writes into a folder of its own and returns the file's text, which is read before the folder is
// removed on return. A failed write is recorded as a test failure but does not stop the caller,
// which then compares whatever text was found.
std::string writeText(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                      CascadeConverter::FileFormat format, const std::string& prefix = "out", std::uint32_t base = 0)
{
    ScratchDir dir;
    auto output = outputIn(dir, prefix, format);
    output.baseAddress = base;
    EXPECT_EQ(converter.writeAll(output, port), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    return readText(dir.path(prefix + "." + output.fileExtension));
}

// Random words, every third one left unwritten so that the default shows.
void fillRandomly(CascadeConverter& converter, CascadeConverter::MemoryPort port, unsigned seed)
{
    // The engine is seeded by the caller and its sequence is fixed by the C++ standard, so a
    // failing case repeats with the same words.
    std::mt19937 random(seed);
    const auto& memory = converter.getMemory(port);
    const unsigned width = memory.getDataWidth();
    // Rounded up to whole bytes: 13 bits take (13 + 7) / 8 = 2 bytes.
    Bytes defaultBytes((width + 7) / 8);
    for (auto& byte : defaultBytes)
        byte = static_cast<std::uint8_t>(random());
    // A default is set only through a port as wide as the narrower of the two. With 8-bit writes
    // and 32-bit reads, WRITE gets a random default and READ keeps the one the converter was made
    // with.
    if (width == std::min(converter.getMemory(WRITE).getDataWidth(), converter.getMemory(READ).getDataWidth()))
        converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(defaultBytes.data(), defaultBytes.size(), width), port);
    for (std::uint32_t a = 0; a < memory.getDataDepth(); ++a) {
        // Addresses 1, 4, 7 and so on stay unwritten.
        if (a % 3 == 1)
            continue;
        Bytes bytes((width + 7) / 8);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        setWord(converter, port, a, bytes);
    }
}

// The 20 bytes make one full record of 16 and one of 4. The cast keeps the low byte, so a = 16
// gives 0x110 and is stored as 10, the first byte of the second record. Its checksum is the two's
// complement of the record's byte sum: 04 + 00 + 10 + 00 + 10 + 21 + 32 + 43 is BA in hexadecimal,
// which gives 46.
TEST(ContentFileWrite, IntelHexHasSixteenBytesPerRecordAndAnEndRecord)
{
    CascadeConverter converter = makeConverter(20, 8, 5, 32);
    for (std::uint32_t a = 0; a < 20; ++a)
        setWord(converter, WRITE, a, {static_cast<std::uint8_t>(a * 0x11)});
    EXPECT_EQ(writeText(converter, WRITE, CascadeConverter::INTEL_HEX),
              ":1000000000112233445566778899AABBCCDDEEFFF8\n"
              ":040010001021324346\n"
              ":00000001FF\n");
}

// The memory is 0x20004 bytes long: two full segments of 64 KiB and 4 bytes in a third, which
// takes two extended address records, for upper halves 0001 and 0002.
TEST(ContentFileWrite, IntelHexStartsEach64KiBPastTheFirstWithAnExtendedLinearAddress)
{
    const CascadeConverter converter = makeConverter(0x20004, 8, 0x20004, 8);
    const std::string text = writeText(converter, WRITE, CascadeConverter::INTEL_HEX);
    // The first extended address record in the text must be the one for 0001, so none is written
    // for the segment at 0.
    EXPECT_EQ(text.find(":02000004"), text.find(":020000040001F9"));
    EXPECT_NE(text.find(":10FFF000"), std::string::npos);
    // The last record of the first segment has to come before the address record, and the next
    // data record starts again at offset 0000.
    EXPECT_LT(text.find(":10FFF000"), text.find(":020000040001F9\n:10000000"));
    EXPECT_NE(text.find(":020000040002F8\n:04000000"), std::string::npos);
    // The end record is 11 characters and a newline, hence 12.
    EXPECT_EQ(text.substr(text.size() - 12), ":00000001FF\n");
}

// The three bytes fit one data record, so the count record holds 1. The header's data is the file
// prefix, here "ram".
TEST(ContentFileWrite, MotorolaSHasTheHeaderCountAndMatchingEnd)
{
    CascadeConverter converter = makeConverter(3, 8, 3, 8);
    for (std::uint32_t a = 0; a < 3; ++a)
        setWord(converter, WRITE, a, {static_cast<std::uint8_t>(a + 1)});
    EXPECT_EQ(writeText(converter, WRITE, CascadeConverter::MOTOROLA_S, "ram"),
              srec('0', 0, {'r', 'a', 'm'}) + srec('1', 0, {1, 2, 3}) + srec('5', 1) + srec('9', 0));
}

// A memory's size and the two-character record types expected in its text.
struct RecordSizeCase {
    std::uint32_t depth;
    std::uint32_t width;
    std::string data; // the data records' type
    std::string count;
    std::string end;
};

// Each memory sits just at or past a limit where the record type has to change. Data and end
// records depend on how many bytes the highest address needs, the count record on whether the
// number of data records fits 16 bits.
TEST(ContentFileWrite, MotorolaSRecordKindsFollowTheHighestAddressAndTheCount)
{
    // The third case has 1048575 * 2 = 2097150 bytes, which is 65536 records of up to 32 bytes,
    // one more than a 16-bit count can hold. The fourth has 17 bytes per word, 17825775 in all,
    // and so passes the 16777216 that 24-bit addresses reach.
    const std::vector<RecordSizeCase> cases = {
        {0x10000, 8, "S1", "S5", "S9"},  // highest address 0xFFFF
        {0x10001, 8, "S2", "S5", "S8"},  // highest address 0x10000
        {1048575, 16, "S2", "S6", "S8"}, // 65536 records
        {1048575, 136, "S3", "S6", "S7"}, // highest address past 0xFFFFFF
    };
    for (const RecordSizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + "x" + std::to_string(c.width));
        const CascadeConverter converter = makeConverter(c.depth, c.width, c.depth, c.width);
        const std::string text = writeText(converter, WRITE, CascadeConverter::MOTOROLA_S);
        // Data records carry 32 bytes and the last may be shorter, so the division rounds up:
        // 65536 bytes give 2048 records, 65537 give 2049.
        const std::size_t records = (std::uint64_t{c.depth} * (c.width / 8) + 31) / 32;
        // The text ends in a newline, so the search starts one character before it and finds the
        // newline that ends the count record. The next search finds the one before that record.
        const std::size_t countLine = text.rfind('\n', text.size() - 2);
        const std::size_t countStart = text.rfind('\n', countLine - 1) + 1;
        const std::string countRecord = text.substr(countStart, countLine - countStart);
        const std::string endRecord = text.substr(countLine + 1, text.size() - countLine - 2);
        EXPECT_EQ(text.substr(text.find('\n') + 1, 2), c.data);
        EXPECT_EQ(countRecord.substr(0, 2), c.count);
        // Leaves out the type and length in front (4 characters) and the checksum behind (2). For
        // 2048 records, S5030800F4 leaves 0800.
        EXPECT_EQ(std::stoul(countRecord.substr(4, countRecord.size() - 6), nullptr, 16), records);
        EXPECT_EQ(endRecord.substr(0, 2), c.end);
        // Besides the data records there are three lines: header, count and end.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(records + 3));
    }
}

// The base address moves the records: the S-record kind follows the highest address, Intel
// HEX starts with the base's extended linear address and ends records at 64 KiB boundaries,
// and the formats without addresses start at the RAM's byte 0 whatever the base.
TEST(ContentFileWrite, BaseAddressPlacesTheRecords)
{
    // The memory is 16 bytes long and byte a holds a, so the highest address is the base plus 15
    // and a shifted record shows in its data.
    CascadeConverter converter = makeConverter(16, 8, 4, 32);
    for (std::uint32_t a = 0; a < 16; ++a)
        setWord(converter, WRITE, a, {static_cast<std::uint8_t>(a)});
    const auto written = [&](CascadeConverter::FileFormat format, std::uint32_t base) {
        ScratchDir dir;
        auto output = outputIn(dir, "out", format);
        output.baseAddress = base;
        EXPECT_EQ(converter.writeAll(output, WRITE), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        return readText(dir.path("out." + output.fileExtension));
    };
    struct Case {
        std::uint32_t base;
        std::string data;
        std::string end;
    };
    // The bases come in pairs around each limit: 0xFFF0 + 15 is 0xFFFF and still S1, 0xFFF1 + 15
    // is 0x10000 and needs S2; 0xFFFFF0 and 0xFFFFF1 do the same for S2 and S3. The length after
    // the type counts address, data and checksum, so it goes from 13 to 14 to 15 as the address
    // grows by a byte. The last base ends exactly at 0xFFFFFFFF and must still be accepted.
    for (const Case& c : {Case{0, "S113000000", "S9"}, Case{0xFFF0, "S113FFF000", "S9"},
                          Case{0xFFF1, "S21400FFF100", "S8"}, Case{0xFFFFF0, "S214FFFFF000", "S8"},
                          Case{0xFFFFF1, "S31500FFFFF100", "S7"}, Case{0xFFFFFFF0, "S315FFFFFFF000", "S7"}}) {
        SCOPED_TRACE(c.base);
        const std::string text = written(CascadeConverter::MOTOROLA_S, c.base);
        // The first line is the header, so the comparison starts after the first newline.
        EXPECT_EQ(text.substr(text.find('\n') + 1, c.data.size()), c.data);
        EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 2), c.end);
    }
    // The upper half of the base, 8000, goes into the extended address record, and the data record
    // keeps the lower half, 0.
    EXPECT_EQ(written(CascadeConverter::INTEL_HEX, 0x80000000),
              ihex(0, 4, {0x80, 0x00}) + ihex(0, 0, counting(16)) + ihexEnd());
    // The base is 8 bytes below 0x20000. Eight bytes go at offset FFF8 under 0001, then the other
    // eight at offset 0 under 0002, although all 16 would fit one record.
    EXPECT_EQ(written(CascadeConverter::INTEL_HEX, 0x1FFF8),
              ihex(0, 4, {0x00, 0x01}) + ihex(0xFFF8, 0, counting(8)) + ihex(0, 4, {0x00, 0x02})
                  + ihex(0, 0, counting(8, 8)) + ihexEnd());
    for (const auto format : {CascadeConverter::VERILOG_MEM, CascadeConverter::RAW_BINARY})
        EXPECT_EQ(written(format, 0x80000000), written(format, 0));
}

// A base from which the RAM would end past 0xFFFFFFFF cannot be written in a format with
// addresses: refused before any file is made.
TEST(ContentFileWrite, BaseAddressThatTheRecordsCannotReachIsRefused)
{
    // Sixteen bytes from 0xFFFFFFF1 would end at 0x100000000, one past the last 32-bit address. A
    // base one lower is accepted in the test above.
    const CascadeConverter converter = makeConverter(16, 8, 4, 32);
    const std::pair<CascadeConverter::FileFormat, std::string> formats[] = {
        {CascadeConverter::INTEL_HEX, "an Intel-Hex file"}, {CascadeConverter::MOTOROLA_S, "a Motorola-S file"}};
    for (const auto& [format, named] : formats) {
        ScratchDir dir;
        auto output = outputIn(dir, "out", format);
        output.baseAddress = 0xFFFFFFF1;
        EXPECT_EQ(converter.writeAll(output, WRITE), CascadeConverter::FILE_CANNOT_WRITE);
        // The text is compared whole, so a change of wording in the message has to be made here
        // too.
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text,
                  dir.path("out." + output.fileExtension) + ": the memory's 16 bytes from base address 0xFFFFFFF1 end past "
                      "0xFFFFFFFF, the highest address of " + named);
        // An empty folder means that neither the target nor a temporary file was made and left.
        EXPECT_TRUE(dir.names().empty());
    }
}

// A digit covers 4 bits and the count is rounded up: 13 bits take 4 digits, 1 bit takes 1, and 576
// bits take 144. Lines run in address order, and words never set appear as the default, zero here.
TEST(ContentFileWrite, VerilogMemoryHasOneWordPerLineOfCeilWidthOver4Digits)
{
    CascadeConverter converter = makeConverter(2, 13, 2, 13);
    // The bytes start with the least significant, so this is 0x1234, which just fits 13 bits.
    setWord(converter, WRITE, 0, {0x34, 0x12});
    EXPECT_EQ(writeText(converter, WRITE, CascadeConverter::VERILOG_MEM), "1234\n0000\n");

    CascadeConverter one = makeConverter(3, 1, 3, 1);
    setWord(one, WRITE, 1, {1});
    EXPECT_EQ(writeText(one, WRITE, CascadeConverter::VERILOG_MEM), "0\n1\n0\n");

    CascadeConverter wide = makeConverter(1, 576, 1, 576);
    setWord(wide, WRITE, 0, Bytes(72, 0xA5));
    std::string digits;
    for (int i = 0; i < 72; ++i)
        digits += "A5";
    EXPECT_EQ(writeText(wide, WRITE, CascadeConverter::VERILOG_MEM), digits + "\n");
}

// Both ports look at the same memory, so in the shapes listed below depth times width is equal for
// the two: 300 * 8 and 75 * 32 are both 2400 bits.
struct Shape {
    std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
};

// Every format of the table carries every word of either port, written or default, at any
// width, from any base address, one near the end of 32-bit addresses and off any record's
// alignment included; a format the content tells is read back by detection.
TEST(ContentFileWrite, EveryFormatRoundTripsEveryPortAtEveryWidth)
{
    // The widths include some below a byte, some that are no multiple of 8 and some of many bytes,
    // with the write port narrower than, wider than or as wide as the read port.
    const std::vector<Shape> shapes = {
        {64, 1, 64, 1}, {40, 7, 40, 7}, {300, 8, 75, 32}, {32, 12, 16, 24}, {30, 100, 30, 100}, {16, 576, 16, 576},
        {64, 9, 16, 36}, {16, 32, 64, 8}, {30, 33, 30, 33},
    };
    // The highest base leaves 65529 bytes up to and including 0xFFFFFFFF. The largest shape here
    // takes 1152, so no format may refuse the write.
    for (const Shape& shape : shapes)
        for (const auto port : {WRITE, READ})
            for (const OrvaneCascade::ContentFileFormat& row : OrvaneCascade::contentFileFormats())
                for (const std::uint32_t base : {0u, 0x80000000u, 0xFFFF0007u}) {
                    const auto format = row.format;
                    SCOPED_TRACE(std::to_string(shape.writeDepth) + "x" + std::to_string(shape.writeWidth) + "/"
                                 + std::to_string(shape.readDepth) + "x" + std::to_string(shape.readWidth) + " port "
                                 + std::to_string(port) + " format " + std::to_string(format) + " base "
                                 + std::to_string(base));
                    CascadeConverter source =
                        makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
                    // The seed depends on width and port, so the two ports of one shape get
                    // different contents.
                    fillRandomly(source, port, shape.writeWidth * 7 + static_cast<unsigned>(port));
                    ScratchDir dir;
                    auto output = outputIn(dir, "round", format);
                    output.baseAddress = base;
                    ASSERT_EQ(source.writeAll(output, port), CascadeConverter::FILE_SUCCESS);
                    // The target is new and has no default set by the test, so words left
                    // unwritten in the source must arrive through the file with the default's
                    // value.
                    CascadeConverter target =
                        makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
                    // A format that can be recognised is read as unknown, so detection has to find
                    // it or the read fails. The others are named outright.
                    const auto named = row.recognises ? CascadeConverter::UNKNOWN_FORMAT : format;
                    // Reading gets the same base as writing, since addresses in the file have to
                    // be brought back to the memory's start.
                    ASSERT_EQ(target.readAll({dir.path("round." + output.fileExtension), named, base}, port),
                              CascadeConverter::FILE_SUCCESS)
                        << CascadeConverter::getLastFileStatus().text;
                    // Words are compared as the port shows them, so a word holding the default and
                    // one written with that value count as equal.
                    EXPECT_EQ(allWords(target, port), allWords(source, port));
                }
}

// The fast path (SIMD digits, the image taken as byte runs where every word is written) writes
// what the portable one writes, byte for byte: memories of several pages, whole-byte and odd
// widths, pages that end inside a record's worth of words, every word written or some not, from
// a base that puts records across 64 KiB boundaries.
TEST(ContentFileWrite, FastAndPortablePathsWriteTheSameBytes)
{
    const std::vector<Shape> shapes = {
        {20000, 64, 20000, 64}, {4000, 288, 2000, 576}, {30000, 24, 15000, 48}, {9000, 12, 4500, 24}, {70000, 8, 70000, 8},
    };
    for (const Shape& shape : shapes)
        for (const auto port : {WRITE, READ})
            for (const bool everyWord : {true, false}) {
                CascadeConverter converter = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
                fillRandomly(converter, port, shape.writeWidth + static_cast<unsigned>(port));
                // Fills exactly the addresses that fillRandomly skips, 1, 4, 7 and so on, so that
                // no word is left unwritten. Without this loop about a third of the words show the
                // default.
                if (everyWord)
                    for (std::uint32_t a = 1; a < converter.getMemory(port).getDataDepth(); a += 3)
                        setWord(converter, port, a, Bytes((converter.getMemory(port).getDataWidth() + 7) / 8, 0xC5));
                // The second base is 9 bytes below 0x30000, so 16- and 32-byte runs counted from
                // it cross the segment boundary.
                for (const auto format :
                     {CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S, CascadeConverter::VERILOG_MEM})
                    for (const std::uint32_t base : {0u, 0x2FFF7u}) {
                        SCOPED_TRACE(std::to_string(shape.writeDepth) + "x" + std::to_string(shape.writeWidth) + " port "
                                     + std::to_string(port) + (everyWord ? " every word written" : " some words unwritten")
                                     + " format " + std::to_string(format) + " base " + std::to_string(base));
                        std::vector<std::string> texts;
                        // The converter is written once for each codec path and stays unchanged in
                        // between, so the texts can differ only through the path. The checks below
                        // expect the first two.
                        forEachCodecPath([&](Path) { texts.push_back(writeText(converter, port, format, "out", base)); });
                        // This must stop the test on a difference: the mismatch call in the
                        // message walks the second text to the length of the first and would run
                        // past its end if it were shorter.
                        ASSERT_EQ(texts[0].size(), texts[1].size());
                        // Comparing inside EXPECT_TRUE makes a failure print the first differing
                        // offset and not both texts, which can run to megabytes.
                        EXPECT_TRUE(texts[0] == texts[1]) << "first difference at "
                                                          << std::mismatch(texts[0].begin(), texts[0].end(), texts[1].begin()).first - texts[0].begin();
                    }
            }
}

// The text of writeAll into a FIFO, which takes it in order: read on a thread of its own as it
// comes.
std::string writePiped(const CascadeConverter& converter, CascadeConverter::OutputFileDescriptionStruct output)
{
    // The description is a copy, so pointing it at this folder leaves the caller's own unchanged.
    // Its base address, prefix and format are kept.
    ScratchDir dir;
    output.directory = dir.directory();
    const std::string path = dir.path(output.filePrefix + "." + output.fileExtension);
    // The FIFO has to exist before either side opens the path; otherwise the writer would make an
    // ordinary file there.
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::string text;
    // Opening a FIFO for reading waits for a writer, and a full FIFO stops the writer until
    // someone reads, so both ends on one thread would block. The read ends when the writer closes
    // its end.
    std::thread reader([&] { text = readText(path); });
    EXPECT_EQ(converter.writeAll(output, WRITE), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    // Only after the join is the text complete and free for this thread to use.
    reader.join();
    return text;
}

// A large output is encoded in slices on several threads, each written at its place in the file
// by the thread that encoded it, or in order into a FIFO: the text is the one thread's, byte for
// byte, for whole-byte words taken from the image and odd ones built word by word, words of a
// byte count that no record's length is a multiple of, from a base off every record's and 64 KiB
// segment's alignment, at any count of threads.
TEST(ContentFileWrite, OneAndManyThreadsWriteTheSameBytes)
{
    // The memories hold from about 0.5 to 1.2 million bytes. The 64- and 24-bit words are whole
    // bytes; the 12- and 33-bit ones are not.
    const std::vector<Shape> shapes = {
        {150000, 64, 150000, 64}, {400000, 24, 200000, 48}, {700000, 12, 350000, 24}, {120000, 33, 60000, 66},
    };
    for (const Shape& shape : shapes) {
        CascadeConverter converter = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
        fillRandomly(converter, WRITE, shape.writeWidth);
        for (const std::uint32_t base : {0u, 0x1FFF5u})
            for (const OrvaneCascade::ContentFileFormat& row : OrvaneCascade::contentFileFormats()) {
                const auto format = row.format;
                SCOPED_TRACE(std::to_string(shape.writeDepth) + "x" + std::to_string(shape.writeWidth) + " base "
                             + std::to_string(base) + " format " + std::to_string(format));
                // Fills up in a fixed order: one thread at index 0, which is the reference, then
                // three, then eight, and at index 3 eight threads into a FIFO.
                std::vector<std::string> texts;
                for (const unsigned threads : {1u, 3u, 8u}) {
                    // writeAll takes no thread count, so it is set beforehand; the piped write
                    // below runs under the same setting of 8.
                    OrvaneCascade::ContentFileThreads::use(threads);
                    ScratchDir dir;
                    auto output = outputIn(dir, "out", format);
                    output.baseAddress = base;
                    EXPECT_EQ(converter.writeAll(output, WRITE), CascadeConverter::FILE_SUCCESS);
                    texts.push_back(readText(dir.path("out." + output.fileExtension)));
                    if (threads == 8)
                        texts.push_back(writePiped(converter, output));
                }
                OrvaneCascade::ContentFileThreads::use(0);
                for (std::size_t i = 1; i < texts.size(); ++i) {
                    SCOPED_TRACE(i == 3 ? "into a FIFO" : "into a file");
                    // Stops on a length difference, as the mismatch call below relies on equal
                    // lengths.
                    ASSERT_EQ(texts[i].size(), texts[0].size());
                    EXPECT_TRUE(texts[i] == texts[0]) << "first difference at "
                                                      << std::mismatch(texts[0].begin(), texts[0].end(), texts[i].begin()).first - texts[0].begin();
                }
            }
    }
}

// Holds prediction and writing together: the one name predicted is the one file then found in the
// folder, and a format that the one refuses the other refuses with the same status.
TEST(ContentFileWrite, PredictedNameIsTheOneFileWritten)
{
    ScratchDir dir;
    const CascadeConverter converter = makeConverter(4, 8, 4, 8);
    // The list starts with an entry of its own, so the size of 1 further down shows that a
    // prediction replaces the contents and does not append.
    std::vector<CascadeConverter::FileContentDescriptionStruct> files{{"stale"}};
    const auto output = outputIn(dir, "design", CascadeConverter::MOTOROLA_S);
    ASSERT_EQ(converter.predictOutputFiles(output, &files), CascadeConverter::FILE_SUCCESS);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, dir.directory() + "design.s");
    ASSERT_EQ(converter.writeAll(output, WRITE), CascadeConverter::FILE_SUCCESS);
    // Comparing the whole folder also rules out a temporary file left beside the target.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"design.s"});

    // A format outside the table is refused alike: no name is promised that is not written.
    for (const int format : {int(CascadeConverter::UNKNOWN_FORMAT), 99}) {
        // The format is changed on a copy that keeps a usable folder and extension, so the format
        // alone can be the reason for refusal. 99 stands for a number that no enumerator has.
        auto unknown = output;
        unknown.fileFormat = static_cast<CascadeConverter::FileFormat>(format);
        EXPECT_EQ(converter.predictOutputFiles(unknown, &files), CascadeConverter::FILE_UNKNOWN_FORMAT) << format;
        // On the first pass the list still holds design.s from the prediction above, so a refusal
        // has to clear it and not just leave it alone.
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(converter.writeAll(unknown, WRITE), CascadeConverter::FILE_UNKNOWN_FORMAT) << format;
    }
}

// Extensions are given without the dot; whoever builds the file name adds it. An unknown format
// throws here, whereas writeAll and predictOutputFiles return a status for it.
TEST(ContentFileWrite, FormatNamesAndExtensions)
{
    EXPECT_EQ(CascadeConverter::getFormatNameString(CascadeConverter::INTEL_HEX), "Intel-Hex");
    EXPECT_EQ(CascadeConverter::getFormatNameString(CascadeConverter::MOTOROLA_S), "Motorola-S");
    EXPECT_EQ(CascadeConverter::getFormatNameString(CascadeConverter::VERILOG_MEM), "Verilog Memory");
    EXPECT_EQ(CascadeConverter::getFileExtensionString(CascadeConverter::INTEL_HEX), "hex");
    EXPECT_EQ(CascadeConverter::getFileExtensionString(CascadeConverter::MOTOROLA_S), "s");
    EXPECT_EQ(CascadeConverter::getFileExtensionString(CascadeConverter::VERILOG_MEM), "mem");
    EXPECT_EQ(CascadeConverter::getFormatNameString(CascadeConverter::RAW_BINARY), "Raw Binary");
    EXPECT_EQ(CascadeConverter::getFileExtensionString(CascadeConverter::RAW_BINARY), "bin");
    EXPECT_EQ(CascadeConverter::getFormatNameString(CascadeConverter::MIF), "MIF");
    EXPECT_EQ(CascadeConverter::getFileExtensionString(CascadeConverter::MIF), "mif");
    EXPECT_EQ(CascadeConverter::getFormatNameString(CascadeConverter::COE), "COE");
    EXPECT_EQ(CascadeConverter::getFileExtensionString(CascadeConverter::COE), "coe");
    EXPECT_THROW(CascadeConverter::getFormatNameString(CascadeConverter::UNKNOWN_FORMAT), std::invalid_argument);
    EXPECT_THROW(CascadeConverter::getFileExtensionString(static_cast<CascadeConverter::FileFormat>(99)),
                 std::invalid_argument);
}

// Tries two targets that cannot be made: one in a folder that does not exist, and one whose name a
// folder already has.
TEST(ContentFileWrite, TargetThatCannotBeWrittenIsReportedAndNothingIsLeftBehind)
{
    ScratchDir dir;
    const CascadeConverter converter = makeConverter(4, 8, 4, 8);
    auto missingFolder = outputIn(dir, "out", CascadeConverter::INTEL_HEX);
    missingFolder.directory += "no-such-folder/";
    EXPECT_EQ(converter.writeAll(missingFolder, WRITE), CascadeConverter::FILE_CANNOT_WRITE);
    // The status text must contain the full target path, so that a user can tell which file
    // failed.
    EXPECT_NE(CascadeConverter::getLastFileStatus().text.find(missingFolder.directory + "out.hex"), std::string::npos);

    // A folder takes the target's name, so neither opening it for writing nor renaming a file onto
    // it can succeed.
    std::filesystem::create_directory(dir.path("taken.hex"));
    EXPECT_EQ(converter.writeAll(outputIn(dir, "taken", CascadeConverter::INTEL_HEX), WRITE),
              CascadeConverter::FILE_CANNOT_WRITE);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("taken.hex")));
    // The folder made above is the only entry, so neither failed write left a partial or temporary
    // file in the scratch folder.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"taken.hex"});
}

// A write that fails part-way (here the file-size limit) keeps the old file whole.
TEST(ContentFileWrite, FailedWriteLeavesTheExistingFileAsItWas)
{
    ScratchDir dir;
    const std::string old = "old content\n";
    dir.write("big.hex", old);
    // 524288 bytes take at least two hexadecimal digits each, so the text is over a million
    // characters and passes the limit of 65536 bytes well before its end.
    const CascadeConverter converter = makeConverter(1 << 19, 8, 1 << 19, 8);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write call fails with an error that writeAll can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without special rights.
    limited.rlim_cur = 1 << 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit and the signal handler belong to the whole process, so the result is only stored
    // here; both are put back before anything is checked or any other file is written.
    const int status = converter.writeAll(outputIn(dir, "big", CascadeConverter::INTEL_HEX), WRITE);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(status, CascadeConverter::FILE_CANNOT_WRITE);
    EXPECT_EQ(readText(dir.path("big.hex")), old);
    // The unfinished output must be gone too, not just kept away from the old file.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"big.hex"});
}

// The old file has 1000 characters and the new text 6, so writing over its start without cutting
// the rest would leave a tail of x behind.
TEST(ContentFileWrite, ExistingTargetIsReplacedWhole)
{
    ScratchDir dir;
    dir.write("out.mem", std::string(1000, 'x'));
    CascadeConverter converter = makeConverter(2, 8, 2, 8);
    // Word 0 is not set and comes out as 00, so the expected text covers a default word as well as
    // a written one.
    setWord(converter, WRITE, 1, {0x5A});
    ASSERT_EQ(converter.writeAll(outputIn(dir, "out", CascadeConverter::VERILOG_MEM), WRITE),
              CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(readText(dir.path("out.mem")), "00\n5A\n");
}

} // namespace
} // namespace ContentFileTest
