// libFuzzer target: a content file read alone and again behind blank filler lines, sized so
// that the reader's buffer fills end inside the file's own lines. Blank lines change nothing
// but the line numbers, so the second reading must give the same image, or the same fault at
// the line moved on by the filler's lines.
//
// The input's first five bytes choose the reading, the rest is the file:
//   0: the format (bits 0-1), the memory's shape (bits 2-3), the buffer fill to reach (bits 4-5);
//      bit 6 for a Verilog memory file: a first filler line longer than the largest fill
//   1: the filler lines' blanks, 16 more than bits 0-5 (a blank costs the reader less than a
//      line), and their line ends (bits 6-7: LF, CR LF, CR, LF)
//   2: the blanks on the filler's last line, just before the file (the readers guess a line's
//      length from the line before it)
//   3-4: how far into the file the buffer fill falls (little-endian), modulo the file's
//      length + 1, at most kMaxIntoFile

#include "ContentFileReader.h"
#include "ContentImageSink.h"
#include "CopyOnWriteBytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace OrvaneCascade;

constexpr std::array kFormats{CascadeConverter::INTEL_HEX, CascadeConverter::MOTOROLA_S,
                              CascadeConverter::VERILOG_MEM};

struct Shape {
    std::uint32_t depth;
    std::uint32_t width;
};
constexpr std::array<Shape, 4> kShapes{{{4096, 8}, {2048, 12}, {64, 576}, {1024, 32}}};

// Where the reader's buffer fills end: it reads 16 KiB first and doubles its buffer while the
// stream fills it, up to 128 KiB. Past the first they lie earlier by the unfinished line
// carried over, one filler line of at most 81 bytes.
constexpr std::array<std::size_t, 4> kFillEnds{16384, 16384 + 32768, 16384 + 32768 + 65536,
                                               16384 + 32768 + 65536 + 131072};

// A Verilog memory line holds any number of words, and the reader doubles its buffer until the
// line fits: after a blank line just longer than 128 KiB the buffer holds 256 KiB, read full.
constexpr std::size_t kLongLineBytes = 131072 + 1024;
constexpr std::size_t kLongLineFillEnd = 262144;

constexpr std::array<std::string_view, 4> kLineEnds{"\n", "\r\n", "\r", "\n"};

// Keeps the filler well inside the first buffer fill.
constexpr std::size_t kMaxIntoFile = 8192;

struct Outcome {
    std::optional<ContentFileError> fault;
    std::uint64_t lines = 0;
    CopyOnWriteBytes image;
    CopyOnWriteBytes covered;
    std::array<std::uint64_t, ContentFileReader::kMaxRecordKinds> counts{};
};

Outcome readText(CascadeConverter::FileFormat format, const Shape& shape, const std::string& text)
{
    std::istringstream in(text);
    Outcome outcome;
    outcome.image = CopyOnWriteBytes((std::uint64_t{shape.depth} * shape.width + 7) / 8);
    ContentImageSink sink(outcome.image, shape.depth, shape.width);
    const auto reader = ContentFileReader::create(format, in, sink);
    try {
        reader->read();
    } catch (const ContentFileError& error) {
        outcome.fault = error;
        return outcome;
    }
    outcome.lines = reader->lineCount();
    outcome.covered = sink.covered();
    for (std::size_t kind = 0; kind < reader->recordKindNames().size(); ++kind)
        outcome.counts[kind] = reader->recordCount(kind);
    return outcome;
}

bool sameBytes(const CopyOnWriteBytes& a, const CopyOnWriteBytes& b)
{
    if (a.size() != b.size() || a.pageCount() != b.pageCount())
        return false;
    for (std::size_t page = 0; page < a.pageCount(); ++page) {
        if (!std::ranges::equal(a.page(page), b.page(page)))
            return false;
    }
    return true;
}

// Lines as the readers count them: LF, CR LF and a lone CR each end one.
std::uint64_t countLines(std::string_view text)
{
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

// size bytes of blank lines: a first line of tabs that takes up the rest, lines of `blanks`
// spaces ended by lineEnd, and a last line of lastBlanks spaces ended by LF, so that it
// cannot pair with an LF at the start of the file.
std::string filler(std::size_t size, std::size_t blanks, std::string_view lineEnd, std::size_t lastBlanks)
{
    const std::string line = std::string(blanks, ' ') + std::string(lineEnd);
    const std::string last = std::string(lastBlanks, ' ') + "\n";
    // The first line's LF is one byte of it.
    const std::size_t body = size - last.size() - 1;
    const std::size_t repeats = body / line.size();
    std::string text(body - repeats * line.size(), '\t');
    text += '\n';
    text.reserve(size);
    for (std::size_t i = 0; i < repeats; ++i)
        text += line;
    return text + last;
}

[[noreturn]] void mismatch(const char* what, const Outcome& alone, const Outcome& shifted, std::uint64_t fillerLines)
{
    std::fprintf(stderr, "behind %llu filler lines, the reading differs: %s\n",
                 static_cast<unsigned long long>(fillerLines), what);
    for (const Outcome* outcome : {&alone, &shifted}) {
        if (outcome->fault)
            std::fprintf(stderr, "  fault at line %llu (status %d): %s\n",
                         static_cast<unsigned long long>(outcome->fault->line), outcome->fault->status,
                         outcome->fault->message.c_str());
        else
            std::fprintf(stderr, "  read %llu lines\n", static_cast<unsigned long long>(outcome->lines));
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 5;
    // An empty file is refused as such, and behind filler it would be one no longer.
    if (size <= kHeader)
        return 0;
    const auto format = kFormats[(data[0] & 3) % kFormats.size()];
    const Shape& shape = kShapes[(data[0] >> 2) % kShapes.size()];
    const bool longLine = format == CascadeConverter::VERILOG_MEM && (data[0] & 0x40) != 0;
    const std::size_t fillEnd = longLine ? kLongLineFillEnd : kFillEnds[(data[0] >> 4) % kFillEnds.size()];
    const std::size_t blanks = 16 + data[1] % 64;
    const std::string_view lineEnd = kLineEnds[data[1] >> 6];
    const std::size_t lastBlanks = data[2];
    const std::string file(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    const std::size_t intoFile = (data[3] | std::size_t{data[4]} << 8) % (std::min(file.size(), kMaxIntoFile) + 1);
    std::string text = longLine ? std::string(kLongLineBytes, ' ') + '\n' : std::string();
    text += filler(fillEnd - text.size() - intoFile, blanks, lineEnd, lastBlanks);
    const std::uint64_t fillerLines = countLines(text);

    const Outcome alone = readText(format, shape, file);
    const Outcome shifted = readText(format, shape, text + file);
    if (alone.fault.has_value() != shifted.fault.has_value())
        mismatch("one reading fails", alone, shifted, fillerLines);
    if (alone.fault) {
        if (shifted.fault->line != alone.fault->line + fillerLines || shifted.fault->status != alone.fault->status
            || shifted.fault->message != alone.fault->message)
            mismatch("another fault", alone, shifted, fillerLines);
        return 0;
    }
    if (shifted.lines != alone.lines + fillerLines)
        mismatch("another line count", alone, shifted, fillerLines);
    if (!sameBytes(shifted.image, alone.image) || !sameBytes(shifted.covered, alone.covered))
        mismatch("another image", alone, shifted, fillerLines);
    if (shifted.counts != alone.counts)
        mismatch("other record counts", alone, shifted, fillerLines);
    return 0;
}
