// A file read in pieces on several threads against the same file read whole on one: the same
// image, the same bytes counted as given, the same report, or the same first fault with the
// same line and text, cut at many places; and the cases the pieces hand back to the whole
// file's reader. The same files fed through a pipe and a FIFO, read in blocks cut into pieces,
// against the same: lines cut across blocks, state and faults in other blocks than their
// effects, and the stream read on on one thread from where a piece cannot be read alone.

#include "ContentFileIO.h"
#include "ContentFileOutput.h"
#include "ContentFilePieces.h"
#include "ContentFileTestSupport.h"
#include "ContentFileThreads.h"
#include "ContentImageSink.h"
#include "ContentInputFile.h"
#include "ContentRecords.h"
#include "OrvaneTestPrinters.h"
#include "VerilogMemSurvey.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ContentFileTest {
namespace {

using OrvaneCascade::ContentFileError;
using OrvaneCascade::ContentFileIO;
using OrvaneCascade::ContentFilePieces;
using OrvaneCascade::ContentImageSink;
using OrvaneCascade::ContentInputFile;
using OrvaneCascade::CopyOnWriteBytes;
using OrvaneCascade::VerilogMemSurvey;
namespace Threads = OrvaneCascade::ContentFileThreads;
using C = CascadeConverter;

constexpr unsigned kThreadCounts[] = {2, 3, 5, 16};

// The byte a file gives at address: the same wherever it is given again.
std::uint8_t byteAt(std::uint64_t address)
{
    return static_cast<std::uint8_t>(address * 7 + 3);
}

Bytes bytesAt(std::uint64_t address, std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = byteAt(address + i);
    return bytes;
}

std::string withEnding(std::string line, const std::string& ending)
{
    line.pop_back();
    return line + ending;
}

// Data records of perRecord bytes every stride bytes over [first, end), an 04 record whenever
// the upper address changes, as a linker's output gives them.
std::string ihexRun(std::uint32_t first, std::uint32_t end, std::size_t perRecord, std::uint32_t stride,
                    const std::string& ending = "\n")
{
    std::string text;
    std::uint32_t upper = 0;
    for (std::uint32_t address = first; address < end; address += stride) {
        if (address >> 16 != upper) {
            upper = address >> 16;
            text += withEnding(ihex(0, 4, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)}),
                               ending);
        }
        text += withEnding(ihex(static_cast<std::uint16_t>(address), 0, bytesAt(address, perRecord)), ending);
    }
    return text;
}

std::string srecRun(char type, std::uint32_t first, std::uint32_t end, std::size_t perRecord, std::uint32_t stride)
{
    std::string text;
    for (std::uint32_t address = first; address < end; address += stride)
        text += srec(type, address, bytesAt(address, perRecord));
    return text;
}

// The lines of text up to the first line start after fraction of it, and the rest.
std::string headOf(const std::string& text, double fraction)
{
    return text.substr(0, text.find('\n', static_cast<std::size_t>(static_cast<double>(text.size()) * fraction)) + 1);
}

std::string tailOf(const std::string& text, double fraction)
{
    return text.substr(headOf(text, fraction).size());
}

std::size_t recordCount(const std::string& text, char type)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(std::string("S") + type); at != std::string::npos;
         at = text.find(std::string("S") + type, at + 1))
        ++count;
    return count;
}

// Verilog memory words of digitBits-bit digits, each width bits from address first on, perLine
// to a line: the value a word takes at an address is the same wherever it is given again.
std::string memRun(std::uint64_t first, std::uint64_t end, std::uint32_t width, unsigned digitBits = 4,
                   unsigned perLine = 1, const std::string& ending = "\n")
{
    const unsigned digits = (width + digitBits - 1) / digitBits;
    std::string text;
    for (std::uint64_t address = first; address < end; ++address) {
        const std::uint64_t value = (address * 0x9E3779B97F4A7C15) >> (64 - width);
        for (unsigned digit = digits; digit-- > 0;)
            text += "0123456789ABCDEF"[(value >> (digit * digitBits)) & ((1u << digitBits) - 1)];
        text += (address + 1 - first) % perLine == 0 ? ending : std::string(" ");
    }
    return text;
}

std::string memAt(std::uint64_t address)
{
    std::ostringstream text;
    text << '@' << std::hex << std::uppercase << address << '\n';
    return text.str();
}

struct PieceCase {
    const char* name;
    std::string text;
    // Read in pieces on 16 threads; otherwise handed back to the whole file's reader there.
    bool inPieces = true;
    std::uint32_t width = 8;
    std::uint32_t depth = 0x40000;
    std::uint32_t base = 0;
    // Told by the content where it is unknown.
    C::FileFormat format = C::UNKNOWN_FORMAT;
};

const std::vector<PieceCase>& pieceCases()
{
    static const std::string dense = ihexRun(0x8000, 0x28000, 16, 16);
    static const std::string sparse = ihexRun(0, 0x40000, 16, 1024);
    // A fault in the line after fraction of text: its checksum's last digit changed.
    const auto badChecksumAt = [](const std::string& text, double fraction) {
        std::string bad = tailOf(text, fraction);
        char& digit = bad[bad.find('\n') - 1];
        digit = digit == '0' ? '1' : '0';
        return headOf(text, fraction) + bad;
    };
    static const std::vector<PieceCase> cases = {
        {"hex_dense_across_extended_address_records", dense + ihexEnd()},
        {"hex_sparse_crlf_without_end_record", ihexRun(0, 0x40000, 16, 1024, "\r\n")},
        {"hex_cr_line_ends", ihexRun(0, 0x40000, 16, 512, "\r")},
        {"hex_one_extended_address_in_the_first_piece", ihex(0, 4, {0, 2}) + ihexRun(0, 0x10000, 16, 256)},
        {"hex_segments_wrapping_inside_their_64KiB",
         ihex(0, 2, {0x10, 0}) + ihexRun(0x100, 0x10000, 16, 512) + ihex(0xFFF8, 0, bytesAt(0x20000, 16))
             + ihex(0, 2, {0x20, 0}) + ihexRun(0x100, 0x8000, 8, 128)},
        {"hex_end_record_in_the_middle_then_anything", ihexRun(0, 0x8000, 16, 64) + ":00000001FF\r\n\n \n"
                                                          + "junk\n" + ihexRun(0, 0x20000, 16, 64) + ":bad\n"},
        {"hex_ctrl_z_in_the_middle", ihexRun(0, 0x8000, 16, 64) + "\x1A" + ihexRun(0, 0x20000, 16, 64) + ":bad\n"},
        {"hex_blank_lines_and_trailing_blanks",
         [] {
             std::string text;
             for (std::uint32_t address = 0; address < 0x8000; address += 128)
                 text += withEnding(ihex(static_cast<std::uint16_t>(address), 0, bytesAt(address, 16)),
                                    address % 256 == 0 ? " \t\n\n\r\n" : "\n");
             return text;
         }()},
        {"hex_descending_and_given_again_alike",
         [] {
             std::string text;
             for (std::uint32_t address = 0x10000; address >= 64; address -= 64)
                 text += ihex(static_cast<std::uint16_t>(address - 64), 0, bytesAt(address - 64, 64));
             return ihexRun(0, 0x10000, 16, 32) + text + ihexRun(0, 0x10000, 32, 512);
         }()},
        {"hex_start_addresses_last_given_wins",
         ihex(0, 5, {1, 2, 3, 4}) + headOf(sparse, 0.5) + ihex(0, 3, {0, 0x10, 0, 0x20})
             + tailOf(sparse, 0.5)},
        {"hex_from_a_base_address", ihexRun(0x10000, 0x30000, 16, 256), true, 8, 0x40000, 0x10000},
        {"hex_words_of_12_bits_split_across_records",
         [] {
             std::string text;
             for (std::uint16_t address = 0; address + 7 <= 0x6000; address += 7) {
                 Bytes bytes(7);
                 for (std::uint16_t i = 0; i < 7; ++i)
                     bytes[i] = (address + i) % 2 == 1 ? byteAt(address + i) & 0x0F : byteAt(address + i);
                 text += ihex(address, 0, bytes);
             }
             return text;
         }(),
         true, 12, 0x3000},
        {"hex_words_of_576_bits", ihexRun(0, 0x20000, 16, 16), true, 576, 0x20000 / 72 + 1},
        {"srec_header_counts_and_end", srec('0', 0, {'h', 'i'}) + srecRun('2', 0x100, 0x20100, 32, 32)
                                           + srec('5', 0x1000) + srec('8', 0x100)},
        {"srec_counts_in_several_pieces",
         [] {
             std::string text;
             for (std::uint32_t part = 0; part < 8; ++part) {
                 text += srecRun('3', part * 0x4000, (part + 1) * 0x4000, 64, 128);
                 text += srec('6', recordCount(text, '3'));
             }
             return text + srec('7', 0x1234);
         }()},
        {"hex_every_piece_all_over_the_memory",
         [] {
             std::string text;
             for (std::uint16_t offset = 0; offset < 0x1000; offset += 16)
                 for (std::uint8_t page = 0; page < 4; ++page)
                     text += ihex(0, 4, {0, page}) + ihex(offset, 0, bytesAt(std::uint32_t{page} << 16 | offset, 16));
             return text;
         }(),
         false},
        {"hex_end_record_then_blank_lines_past_a_block_then_anything",
         headOf(dense, 0.4) + ihexEnd() + std::string(200000, '\n') + "junk\n"},
        {"srec_every_piece_all_over_the_memory_then_a_count",
         [] {
             std::string text;
             for (std::uint32_t offset = 0; offset < 0x1000; offset += 16)
                 for (std::uint32_t page = 0; page < 4; ++page)
                     text += srec('2', page << 16 | offset, bytesAt(page << 16 | offset, 16));
             return text + srec('5', 0x400) + srecRun('2', 0x2000, 0x2100, 16, 16) + srec('5', 0x410);
         }(),
         false},
        {"hex_bad_checksum_late", badChecksumAt(dense, 0.93), true},
        {"hex_two_faults_the_first_wins", badChecksumAt(badChecksumAt(dense, 0.85), 0.3)},
        {"hex_fault_after_the_end_record_ignored", headOf(dense, 0.5) + ihexEnd() + badChecksumAt(dense, 0.5)},
        {"hex_bad_extended_address_record_in_an_earlier_piece",
         headOf(sparse, 0.3) + ihex(0x0010, 4, {0, 3}) + tailOf(sparse, 0.3)},
        {"hex_truncated_extended_address_record_in_an_earlier_piece",
         headOf(sparse, 0.3) + ":02000004000\n" + tailOf(sparse, 0.3)},
        {"hex_truncated_last_record", dense.substr(0, dense.size() - 9)},
        {"hex_line_too_long_late", dense + ":" + std::string(300000, '0') + "\n" + ihexEnd()},
        {"hex_two_values_in_one_late_piece",
         dense + ihex(0x100, 0, bytesAt(0x100, 16)) + ihex(0x9000, 0, {1}) + ihex(0x9000, 0, {2}) + ihexEnd()},
        {"hex_two_values_across_pieces", dense + ihex(0, 4, {0, 0}) + ihex(0x8100, 0, {0xAA}), false},
        {"hex_data_beyond_the_memory_late", dense + ihex(0, 4, {0, 9}) + ihex(0, 0, {1}), false},
        {"hex_data_beyond_the_memory_late_from_a_base", ihexRun(0x10000, 0x30000, 16, 64) + ihex(0, 4, {0, 9})
                                                            + ihex(0, 0, {1}),
         true, 8, 0x40000, 0x10000},
        {"hex_word_too_wide_late", [] {
             std::string text;
             for (std::uint16_t address = 0; address < 0x5000; address += 2)
                 text += ihex(address, 0, {byteAt(address), static_cast<std::uint8_t>(address == 0x4F00 ? 0x10 : 0x01)});
             return text;
         }(),
         true, 12, 0x3000},
        {"srec_count_wrong_late", srecRun('1', 0, 0x8000, 16, 16) + srec('5', 0x700) + srecRun('1', 0x8000, 0x9000, 16, 16)},
        {"srec_first_of_two_counts_in_a_piece_wrong",
         srecRun('1', 0, 0x8000, 16, 16) + srec('5', 0x801) + srecRun('1', 0x8000, 0x8100, 16, 16) + srec('5', 0x810)},
        {"srec_second_of_two_counts_in_a_piece_wrong",
         srecRun('1', 0, 0x8000, 16, 16) + srec('5', 0x800) + srecRun('1', 0x8000, 0x8100, 16, 16) + srec('5', 0x811)},
        {"srec_count_too_small_for_its_own_piece",
         srecRun('1', 0, 0x8000, 16, 16) + srecRun('1', 0x8000, 0x8100, 16, 16) + srec('5', 3)},
        {"mem_words_from_zero_without_any_address", memRun(0, 0x4000, 32), true, 32},
        {"mem_addresses_in_earlier_pieces_several_words_a_line_crlf",
         memAt(0x100) + memRun(0x100, 0x2000, 32, 4, 4, "\r\n") + "@0_2000\r\n" + memRun(0x2000, 0x2800, 32, 4, 1, "\r\n")
             + memAt(0x30000) + memRun(0x30000, 0x31000, 32, 4, 3) + memAt(0x3000) + memRun(0x3000, 0x3800, 32),
         true, 32},
        {"mem_block_comments_across_cuts", [] {
             std::string comment = " /* a comment of many lines: @zz, a // and a /* inside, a '*' ending a line *\n";
             for (int line = 0; line < 2000; ++line)
                 comment += "/ " + memRun(0, 4, 32, 4, 4) + "*\r";
             return memRun(0, 0x1000, 32) + memAt(0x1800) + memRun(0x1800, 0x2000, 32) + "ABCD" + comment + "*/"
                    + memRun(0x2001, 0x3000, 32) + "/*\n*/" + memRun(0x3000, 0x3100, 32, 4, 8);
         }(),
         true, 32},
        {"mem_comments_beside_words", [] {
             std::string text;
             for (std::uint64_t address = 0; address < 0x2000; address += 2)
                 text += memRun(address, address + 1, 32, 4, 1, "") + "/*a*/" + memRun(address + 1, address + 2, 32, 4, 1, "")
                         + (address % 6 == 0 ? "// @0 /* \n" : "\t\n");
             return text;
         }(),
         true, 32},
        {"mem_address_beyond_every_memory_then_back", [] {
             std::string text = memRun(0, 0x800, 32) + "@123456789ABCDEF0123\n";
             for (int line = 0; line < 4000; ++line)
                 text += "// no words here\n";
             return text + memAt(0x800) + memRun(0x800, 0x1000, 32);
         }(),
         false, 32},
        {"mem_words_given_again_alike_across_pieces", memRun(0, 0x2000, 32) + memAt(0) + memRun(0, 0x2000, 32), true, 32},
        {"mem_ctrl_z_in_the_middle", memRun(0, 0x1000, 32) + "\x1A" + memRun(0x1000, 0x2000, 32) + "bad\n", true, 32},
        {"mem_ctrl_z_inside_a_comment_left_open", memRun(0, 0x1000, 32) + "/* open\n\x1A" + memRun(0x1000, 0x2000, 32),
         true, 32},
        {"mem_bad_token_late", memRun(0, 0x3000, 32) + "12x4\n" + memRun(0x3001, 0x3100, 32), true, 32},
        {"mem_two_faults_the_first_wins",
         memRun(0, 0x1000, 32) + "@1_g\n" + memRun(0x1000, 0x3000, 32) + "zz\n", true, 32},
        {"mem_comment_left_open_late", memRun(0, 0x3000, 32) + "/* open\n" + memRun(0, 4, 32), true, 32},
        {"mem_comment_left_open_early", memRun(0, 0x800, 32) + "/* open\n" + memRun(0, 0x3000, 32), false, 32},
        {"mem_two_values_across_pieces", memRun(0, 0x2000, 32) + memAt(0x10) + "00000000\n", false, 32},
        {"mem_words_past_the_end_late", memRun(0, 0x1000, 32) + memAt(0x3FF0) + memRun(0x3FF0, 0x4010, 32), false, 32,
         0x4000},
        {"mem_word_too_wide_late", memRun(0, 0x3000, 12) + "1000\n", true, 12},
        {"memb_binary_words_with_addresses", memAt(0x40) + memRun(0x40, 0x1000, 12, 1) + "@8_00\n"
                                                + memRun(0x800, 0x1000, 12, 1, 3),
         true, 12, 0x40000, 0, C::VERILOG_MEM_BINARY},
        {"memb_bad_digit_late", memRun(0, 0x1000, 12, 1) + "0000_0000_0002\n", true, 12, 0x40000, 0,
         C::VERILOG_MEM_BINARY},
        {"mem_binary_looking_words_but_one_late", [] {
             std::string text;
             for (unsigned address = 0; address < 0x1000; ++address)
                 text += "000000000" + std::string(address % 2 ? "1" : "0") + (address % 3 ? "1" : "0") + "1\n";
             return text + "000000000002\n";
         }(),
         true, 12},
    };
    return cases;
}

void PrintTo(const PieceCase& c, std::ostream* os)
{
    *os << c.name;
}

// As the converter makes its image: pages of whole words.
CopyOnWriteBytes imageFor(const PieceCase& c)
{
    const std::size_t pageBytes = std::max<std::size_t>(32, CopyOnWriteBytes::kMaxPageBytes / c.width / 32 * 32) * c.width;
    return CopyOnWriteBytes((std::uint64_t{c.depth} * c.width + 7) / 8, pageBytes);
}

std::vector<std::uint8_t> allBytes(const CopyOnWriteBytes& bytes)
{
    std::vector<std::uint8_t> all;
    for (std::size_t page = 0; page < bytes.pageCount(); ++page)
        all.insert(all.end(), bytes.page(page).begin(), bytes.page(page).end());
    return all;
}

struct Outcome {
    bool inPieces = false;
    std::optional<ContentFileError> fault;
    std::uint64_t lines = 0;
    std::uint64_t ignoredFromLine = 0;
    std::optional<C::StartAddress> startAddress;
    std::vector<std::pair<std::string, std::uint64_t>> records;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> covered;
    std::uint64_t coveredBytes = 0;
};

void expectSame(const Outcome& pieces, const Outcome& whole)
{
    EXPECT_EQ(pieces.fault.has_value(), whole.fault.has_value());
    if (pieces.fault && whole.fault) {
        EXPECT_EQ(pieces.fault->status, whole.fault->status);
        EXPECT_EQ(pieces.fault->line, whole.fault->line);
        EXPECT_EQ(pieces.fault->message, whole.fault->message);
        // What a failed read left is thrown away.
        return;
    }
    EXPECT_EQ(pieces.lines, whole.lines);
    EXPECT_EQ(pieces.ignoredFromLine, whole.ignoredFromLine);
    EXPECT_EQ(pieces.startAddress, whole.startAddress);
    EXPECT_EQ(pieces.records, whole.records);
    EXPECT_EQ(pieces.coveredBytes, whole.coveredBytes);
    EXPECT_TRUE(pieces.image == whole.image) << "the images differ";
    EXPECT_TRUE(pieces.covered == whole.covered) << "the bytes given differ";
}

// A stream of text, written into a pipe or a FIFO on a thread of its own for as long as the
// reader reads it; path() names its reading end.
class StreamFeed {
public:
    enum class Kind { PIPE, FIFO };

    StreamFeed(const std::string& text, Kind kind, const ScratchDir& dir)
    {
        // A reader that stops early leaves the writer a failed write, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        if (kind == Kind::PIPE) {
            int ends[2];
            EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            m_readEnd = ends[0];
            m_path = "/dev/fd/" + std::to_string(ends[0]);
            m_writer = std::thread([this, text, fd = ends[1]] { writeAll(fd, text); });
        } else {
            m_path = dir.path("fifo");
            EXPECT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
            m_writer = std::thread([this, text] { writeAll(::open(m_path.c_str(), O_WRONLY | O_CLOEXEC), text); });
        }
    }
    ~StreamFeed()
    {
        if (m_readEnd >= 0)
            ::close(m_readEnd);
        // A FIFO no reader opened: opened and closed here, the writer's open returns and its writes fail.
        if (m_readEnd < 0 && !m_opened)
            ::close(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        m_writer.join();
    }
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

    const std::string& path() const { return m_path; }

private:
    void writeAll(int fd, const std::string& text)
    {
        m_opened = true;
        // Uneven writes, as a producer gives them.
        for (std::size_t at = 0, part = 1; fd >= 0 && at < text.size(); part = part * 3 % 70001 + 1) {
            const ssize_t wrote = ::write(fd, text.data() + at, std::min(part, text.size() - at));
            if (wrote <= 0)
                break;
            at += static_cast<std::size_t>(wrote);
        }
        if (fd >= 0)
            ::close(fd);
    }

    std::string m_path;
    int m_readEnd = -1;
    std::atomic<bool> m_opened{false};
    std::thread m_writer;
};

// Block sizes that cut lines across blocks, the look-back of each block reaching the stream's
// start or not.
struct StreamSetting {
    StreamFeed::Kind kind;
    std::size_t blockBytes;
    unsigned threads;
};
constexpr StreamSetting kStreamSettings[] = {
    {StreamFeed::Kind::PIPE, 65536 + 7, 2},
    {StreamFeed::Kind::PIPE, 65536 + 7, 16},
    {StreamFeed::Kind::PIPE, 300007, 5},
    {StreamFeed::Kind::FIFO, 100003, 3},
};

std::string describe(const StreamSetting& setting)
{
    return std::string(setting.kind == StreamFeed::Kind::PIPE ? "pipe" : "FIFO") + ", blocks of "
           + std::to_string(setting.blockBytes) + ", " + std::to_string(setting.threads) + " threads";
}

// Runs read with the stream's threads, blocks and pieces set as setting asks.
template <typename Read>
auto withStreamSetting(const StreamSetting& setting, Read read)
{
    Threads::use(setting.threads);
    Threads::usePieceBytes(1);
    Threads::useStreamBlockBytes(setting.blockBytes);
    struct Restore {
        ~Restore()
        {
            Threads::use(0);
            Threads::usePieceBytes(Threads::kPieceBytes);
            Threads::useStreamBlockBytes(Threads::kStreamBlockBytes);
        }
    } restore;
    return read();
}

// threads 1: the whole file's reader; more: the pieces, where they take the file. With a
// stream's setting, path is a stream read as the setting asks.
Outcome readOn(const PieceCase& c, const std::string& path, unsigned threads, const StreamSetting* stream = nullptr)
{
    CopyOnWriteBytes image = imageFor(c);
    ContentImageSink sink(image, c.depth, c.width);
    if (c.base == 0)
        sink.keepSpanPastMemory();
    Outcome outcome;
    try {
        std::optional<ContentFileIO::ReadReport> report;
        if (stream) {
            report = withStreamSetting(
                *stream, [&] { return ContentFileIO::readFile({path, c.format, c.base}, sink, nullptr, &sink); });
        } else if (threads > 1) {
            Threads::use(threads);
            Threads::usePieceBytes(1);
            const ContentInputFile file(path);
            std::ifstream start(path);
            const C::FileFormat format = c.format == C::UNKNOWN_FORMAT ? C::detectFileFormat(start) : c.format;
            report = ContentFilePieces::read(file, format, c.base, sink, nullptr);
            Threads::use(0);
            Threads::usePieceBytes(Threads::kPieceBytes);
            outcome.inPieces = report.has_value();
            if (!report) {
                EXPECT_EQ(sink.coveredBytes(), 0u);
                EXPECT_TRUE(allBytes(image) == std::vector<std::uint8_t>(image.size(), 0)) << "handed back holding something";
                return outcome;
            }
        } else {
            report = ContentFileIO::readFile({path, c.format, c.base}, sink, nullptr);
        }
        outcome.lines = report->lines;
        outcome.ignoredFromLine = report->ignoredFromLine;
        outcome.startAddress = report->startAddress;
        outcome.records = report->records;
    } catch (const ContentFileError& error) {
        Threads::use(0);
        Threads::usePieceBytes(Threads::kPieceBytes);
        outcome.inPieces = threads > 1;
        outcome.fault = error;
    }
    outcome.image = allBytes(image);
    outcome.covered = allBytes(sink.covered());
    outcome.coveredBytes = sink.coveredBytes();
    return outcome;
}

class FileInPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(FileInPieces, ReadsAsTheWholeFilesReader)
{
    const PieceCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    const Outcome whole = readOn(c, path, 1);
    for (const unsigned threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " pieces");
        const Outcome pieces = readOn(c, path, threads);
        if (threads == 16) {
            EXPECT_EQ(pieces.inPieces, c.inPieces);
        }
        if (pieces.inPieces)
            expectSame(pieces, whole);
    }
}

// The same memory and the same status; where the names read differ, the text but its name.
void expectSameRead(const CascadeConverter& many, const C::FileStatusInfo& manyStatus, const CascadeConverter& one,
                    const C::FileStatusInfo& oneStatus, bool namesDiffer)
{
    EXPECT_EQ(manyStatus.status, oneStatus.status);
    EXPECT_EQ(manyStatus.line, oneStatus.line);
    const auto unnamed = [&](const std::string& text) { return namesDiffer ? text.substr(text.find(':') + 1) : text; };
    EXPECT_EQ(unnamed(manyStatus.text), unnamed(oneStatus.text));
    EXPECT_EQ(manyStatus.ignoredFromLine, oneStatus.ignoredFromLine);
    EXPECT_EQ(manyStatus.likelyFormat, oneStatus.likelyFormat);
    EXPECT_EQ(manyStatus.startAddress, oneStatus.startAddress);
    EXPECT_EQ(manyStatus.spanKnown, oneStatus.spanKnown);
    EXPECT_EQ(manyStatus.spanLowest, oneStatus.spanLowest);
    EXPECT_EQ(manyStatus.spanHighest, oneStatus.spanHighest);
    EXPECT_TRUE(OrvaneCascade::holdSameContent(many, one)) << "the memories differ";
}

// Through the converter: what it holds and what it reports, on one thread and on many.
TEST_P(FileInPieces, ConverterHoldsAndReportsTheSameOnEveryThreadCount)
{
    const PieceCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    const auto readAll = [&](unsigned threads) {
        Threads::use(threads);
        Threads::usePieceBytes(1);
        CascadeConverter converter = makeConverter(c.depth, c.width, c.depth, c.width);
        converter.readAll({path, c.format, c.base}, C::WRITE_PORT);
        Threads::use(0);
        Threads::usePieceBytes(Threads::kPieceBytes);
        return std::pair(converter, C::getLastFileStatus());
    };
    const auto [one, oneStatus] = readAll(1);
    for (const unsigned threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const auto [many, manyStatus] = readAll(threads);
        expectSameRead(many, manyStatus, one, oneStatus, false);
    }
    if (oneStatus.status != C::FILE_SUCCESS) {
        EXPECT_TRUE(OrvaneCascade::holdSameContent(one, makeConverter(c.depth, c.width, c.depth, c.width)))
            << "a refused file changed the memory";
    }
}

Outcome readStreamOn(const PieceCase& c, const std::string& text, const StreamSetting& setting)
{
    ScratchDir dir;
    const StreamFeed feed(text, setting.kind, dir);
    return readOn(c, feed.path(), 0, &setting);
}

TEST_P(FileInPieces, StreamReadsAsTheWholeStreamsReader)
{
    const PieceCase& c = GetParam();
    ScratchDir dir;
    const Outcome whole = readOn(c, dir.write("in", c.text), 1);
    for (const StreamSetting& setting : kStreamSettings) {
        SCOPED_TRACE(describe(setting));
        expectSame(readStreamOn(c, c.text, setting), whole);
    }
}

TEST_P(FileInPieces, ConverterHoldsAndReportsTheSameFromAStream)
{
    const PieceCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    const auto readAll = [&](const std::string& from) {
        CascadeConverter converter = makeConverter(c.depth, c.width, c.depth, c.width);
        converter.readAll({from, c.format, c.base}, C::WRITE_PORT);
        return std::pair(converter, C::getLastFileStatus());
    };
    Threads::use(1);
    const auto [one, oneStatus] = readAll(path);
    Threads::use(0);
    for (const StreamSetting& setting : {kStreamSettings[1], kStreamSettings[3]}) {
        SCOPED_TRACE(describe(setting));
        const StreamFeed feed(c.text, setting.kind, dir);
        const auto [many, manyStatus] = withStreamSetting(setting, [&] { return readAll(feed.path()); });
        expectSameRead(many, manyStatus, one, oneStatus, true);
    }
}

// Blocks cut anywhere: in a record, between the CR and the LF of a line end, at a CR alone, in
// a run of blank lines, before and after the count and end records.
TEST(StreamInBlocks, CutAnywhereReadsAsTheWholeStreamsReader)
{
    const std::string text = "\r\n" + srec('0', 0, {'h'}) + withEnding(srec('1', 0x10, {1, 2, 3}), "\r\n")
                             + withEnding(srec('1', 0x13, {4}), "\r") + "\n\n \r\n"
                             + withEnding(srec('1', 0x20, {5, 6}), "\r\n") + srec('5', 3)
                             + withEnding(srec('1', 0x30, {7}), "\r") + srec('9', 0) + "\r\nafter\n";
    const PieceCase c{"cut", text};
    ScratchDir dir;
    const Outcome whole = readOn(c, dir.write("in", text), 1);
    ASSERT_FALSE(whole.fault);
    ASSERT_EQ(whole.ignoredFromLine, 12u);
    for (std::size_t blockBytes = 1; blockBytes <= text.size() + 1; ++blockBytes) {
        SCOPED_TRACE("blocks of " + std::to_string(blockBytes));
        expectSame(readStreamOn(c, text, {StreamFeed::Kind::PIPE, blockBytes, 3}), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FileInPieces, ::testing::ValuesIn(pieceCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The upper address in force is looked for a bounded way back: further back, the file is read whole.
TEST(ContentFilePieces, ExtendedAddressFarBeforeAPieceHandsTheFileBack)
{
    // Records given again alike for 1.3 MB after the one 04 record.
    std::string text = ihex(0, 4, {0, 1});
    for (int round = 0; round < 8; ++round)
        text += ihexRun(0, 0x10000, 16, 16);
    PieceCase c{"far", text, false, 8, 0x20000};
    ScratchDir dir;
    const std::string path = dir.write("in", c.text);
    const Outcome whole = readOn(c, path, 1);
    ASSERT_FALSE(whole.fault);
    EXPECT_TRUE(readOn(c, path, 2).inPieces) << "the look back reaches the file's start";
    EXPECT_FALSE(readOn(c, path, 16).inPieces);
    // A stream's later blocks take it from the pieces before.
    for (const StreamSetting& setting : kStreamSettings) {
        SCOPED_TRACE(describe(setting));
        expectSame(readStreamOn(c, c.text, setting), whole);
    }
}

// The first pass over a .mem piece counts the words the reader takes, notes the last address, and
// tells a comment left open, the same wherever the text it is given in parts is cut.
TEST(ContentFilePieces, MemSurveyTakesTokensAsTheReaderInAnyCut)
{
    using Scan = VerilogMemSurvey::Scan;
    constexpr std::uint64_t kBeyond = std::uint64_t{1} << 40;
    struct SurveyCase {
        const char* text;
        bool inBlockComment;
        Scan expected;
    };
    const std::string mixed = "@10 AB CD\n12//x */\n/* @99\n*/34 /*/ 56 */ 78\r\n";
    const SurveyCase cases[] = {
        {mixed.c_str(), false, {5, true, 0x10, 0, false}},
        {mixed.c_str(), true, {2, false, 0, 0, false}},
        {"1/2 a//b\n", false, {2, false, 0, 0, false}},
        {"E @1_0000000000_0\nF\n", false, {2, true, kBeyond, 1, false}},
        {"AB/*x*\n/ CD */EF\n@2\t", false, {2, true, 2, 2, false}},
        {"/**/GH /*/ X\n", false, {1, false, 0, 0, true}},
        {"@3\f@4\v9/", false, {1, true, 4, 0, false}},
    };
    for (const SurveyCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view text = c.text;
        const std::string_view whole[] = {text};
        const Scan scan = VerilogMemSurvey::scanParts(whole, c.inBlockComment);
        EXPECT_EQ(scan.words, c.expected.words);
        EXPECT_EQ(scan.addressGiven, c.expected.addressGiven);
        EXPECT_EQ(scan.address, c.expected.address);
        EXPECT_EQ(scan.wordsBeforeAddress, c.expected.wordsBeforeAddress);
        EXPECT_EQ(scan.endsInBlockComment, c.expected.endsInBlockComment);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view parts[] = {text.substr(0, cut), text.substr(cut)};
            EXPECT_TRUE(VerilogMemSurvey::scanParts(parts, c.inBlockComment) == scan) << "cut at " << cut;
        }
    }
}

} // namespace
} // namespace ContentFileTest
