#include "ContentFilePieces.h"

#include "ContentFileReader.h"
#include "ContentFileThreads.h"
#include "ContentImageSink.h"
#include "ContentInputBlocks.h"
#include "ContentInputFile.h"
#include "ContentInputPiece.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <istream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace OrvaneCascade {

namespace {

// How far past a cut a line start is looked for: a line longer than that is no record, and
// the cut is left out.
constexpr std::uint64_t kLineStartSearchBytes = std::uint64_t{1} << 20;
constexpr std::size_t kSearchChunkBytes = std::size_t{1} << 16;
// The first look back before a piece; it grows up to the format's own bound.
constexpr std::size_t kFirstLookBackBytes = std::size_t{1} << 16;
// Fourfold: an Intel-HEX file of dense data gives its extended address about every 180 KB, so
// that most pieces find theirs in the second look, without reading the bound's whole megabyte.
constexpr std::size_t kLookBackGrowth = 4;

// The first line start at or after offset (0 < offset < end), as the readers cut lines: after
// an LF, a CR LF, or a CR that no LF follows. None within the search's bound.
std::optional<std::uint64_t> lineStartFrom(const ContentPieceSource& source, std::uint64_t offset, std::uint64_t end)
{
    std::array<char, kSearchChunkBytes> chunk;
    for (std::uint64_t at = offset - 1; at < end && at < offset + kLineStartSearchBytes;) {
        const std::size_t got = source.readAt(at, chunk.data(), chunk.size());
        if (got == 0)
            return std::nullopt;
        // A chunk's last byte is looked at again as the next one's first, with what follows it,
        // unless it is the last held.
        const std::size_t looked = at + got < end ? got - 1 : got;
        for (std::size_t i = 0; i < looked; ++i) {
            if (chunk[i] == '\n')
                return at + i + 1;
            if (chunk[i] == '\r')
                return at + i + 1 + (i + 1 < got && chunk[i + 1] == '\n' ? 1 : 0);
        }
        at += looked;
    }
    return std::nullopt;
}

// The pieces' first bytes, ascending, each a line start, from begin (a line start) and ending
// with end.
std::vector<std::uint64_t> cutAtLineStarts(const ContentPieceSource& source, std::uint64_t begin, std::uint64_t end,
                                           unsigned pieces)
{
    std::vector<std::uint64_t> starts{begin};
    for (unsigned piece = 1; piece < pieces; ++piece) {
        const std::uint64_t nominal = begin + (end - begin) / pieces * piece;
        if (nominal <= starts.back())
            continue;
        const std::optional<std::uint64_t> start = lineStartFrom(source, nominal, end);
        if (start && *start > starts.back() && *start < end)
            starts.push_back(*start);
    }
    starts.push_back(end);
    return starts;
}

// As many pieces as there are threads, none smaller than the least worth a thread.
unsigned piecesFor(std::uint64_t bytes, unsigned threads)
{
    return static_cast<unsigned>(std::min<std::uint64_t>(threads, bytes / ContentFileThreads::pieceBytes()));
}

// What a piece's own image and sink are made like: the sink's.
struct Shape {
    std::size_t imageBytes;
    std::size_t pageBytes;
    std::uint32_t depth;
    std::uint32_t width;
};

// One piece and what reading it gave.
struct Piece {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    CopyOnWriteBytes image;
    std::unique_ptr<ContentImageSink> sink;
    std::unique_ptr<ContentInputPiece> buffer;
    std::unique_ptr<std::istream> stream;
    // Shared: a stream's first piece gives the report's header, and the last piece of a block
    // hands its state on to the next block.
    std::shared_ptr<ContentFileReader> reader;
    // Where the format surveys its pieces first: what this one does to the state the next starts in.
    std::unique_ptr<ContentPieceSurvey> survey;
    std::optional<ContentFileError> fault;
    // The file is to be read whole, or a stream on from this piece on one thread: the text
    // before the piece did not tell the state it starts in, the pieces would have taken too
    // many pages, or the content ended and the lines after it run past what the source holds.
    bool handBack = false;
};

// The whole file's reader's outcome, built from the pieces in file order.
class PieceJoin {
public:
    // linesBefore: the lines taken from the stream before the pieces' first byte.
    PieceJoin(ContentImageSink& sink, std::uint64_t linesBefore)
        : m_sink(sink), m_keepsSpan(sink.keepsSpanPastMemory()), m_lines(linesBefore)
    {
    }

    // Read on the pieces' threads: a piece after the end or the first fault is not read.
    bool finished() const noexcept { return m_finished.load(std::memory_order_relaxed); }
    // The first byte of the piece from which on the input is to be read on one thread: the
    // whole of a file, the rest of a stream. The sink holds none of that piece's pages then, or
    // only bytes that reading it again gives alike.
    const std::optional<std::uint64_t>& handedBackAt() const noexcept { return m_handedBackAt; }
    const std::optional<ContentFileError>& fault() const noexcept { return m_fault; }
    // The lines before the next piece, where it starts, and the reader of the last piece taken
    // in (null for none).
    std::uint64_t lines() const noexcept { return m_lines; }
    std::uint64_t joinedTo() const noexcept { return m_joinedTo; }
    const ContentFileReader* lastJoined() const noexcept { return m_last; }

    // Takes in piece, which follows the piece previous read (null for the first).
    void join(Piece& piece, const ContentFileReader* previous)
    {
        if (finished())
            return;
        if (piece.handBack || !m_sink.absorb(*piece.sink)) {
            handBack(piece);
            return;
        }
        std::optional<ContentFileError> fault = piece.fault;
        if (previous)
            if (std::optional<ContentFileError> across = piece.reader->continueFrom(*previous))
                if (!fault || across->line < fault->line)
                    fault = across;
        if (fault) {
            // Whether a base would take the file's data in depends on all of them.
            if (fault->status == CascadeConverter::FILE_BEYOND_MEMORY && m_keepsSpan) {
                handBack(piece);
                return;
            }
            fault->line += m_lines;
            m_fault = fault;
            m_finished = true;
            return;
        }
        const ContentFileReader& reader = *piece.reader;
        addTotals(reader);
        if (reader.contentEnded()) {
            m_finished = true;
            if (reader.ignoredFromLine() != 0)
                m_ignoredFromLine = m_lines + reader.ignoredFromLine();
        }
        m_lines += reader.lineCount();
        m_joinedTo = piece.end;
        m_last = &reader;
        // Its pages are the sink's now.
        piece.sink.reset();
        piece.image = CopyOnWriteBytes();
    }

    // Takes in the reader that read the rest of the input on one thread, its lines counted
    // from the input's start.
    void joinRest(const ContentFileReader& rest)
    {
        addTotals(rest);
        m_ignoredFromLine = rest.ignoredFromLine();
        m_lines = rest.lineCount();
        m_last = &rest;
        m_finished = true;
    }

    // first: the first piece's reader, which read the header.
    ContentFileIO::ReadReport report(CascadeConverter::FileFormat format, const ContentFileReader& first) const
    {
        ContentFileIO::ReadReport report;
        report.format = format;
        report.lines = m_lines;
        report.ignoredFromLine = m_ignoredFromLine;
        // The last piece joined was continued from all before it.
        report.likelyFormat = (m_last ? *m_last : first).likelyFormat();
        report.startAddress = m_startAddress;
        const auto kinds = first.recordKindNames();
        for (std::size_t kind = 0; kind < kinds.size(); ++kind)
            if (m_counts[kind] != 0)
                report.records.emplace_back(std::string(kinds[kind]), m_counts[kind]);
        report.header = first.headerFields();
        return report;
    }

private:
    void handBack(const Piece& piece)
    {
        m_handedBackAt = piece.begin;
        m_finished = true;
    }
    void addTotals(const ContentFileReader& reader)
    {
        for (std::size_t kind = 0; kind < reader.recordKindNames().size(); ++kind)
            m_counts[kind] += reader.recordCount(kind);
        if (reader.startAddress())
            m_startAddress = reader.startAddress();
    }

    ContentImageSink& m_sink;
    const bool m_keepsSpan;
    std::atomic<bool> m_finished{false};
    std::optional<std::uint64_t> m_handedBackAt;
    std::optional<ContentFileError> m_fault;
    std::uint64_t m_lines;
    std::uint64_t m_ignoredFromLine = 0;
    std::optional<CascadeConverter::StartAddress> m_startAddress;
    std::array<std::uint64_t, ContentFileReader::kMaxRecordKinds> m_counts{};
    std::uint64_t m_joinedTo = 0;
    const ContentFileReader* m_last = nullptr;
};

// The memory of a piece's pages is first touched on the thread that reads the piece, as it
// fills them.
class FirstTouchHere {
public:
    FirstTouchHere() noexcept { CopyOnWriteBytes::fillPartsOnThisThread(true); }
    ~FirstTouchHere() { CopyOnWriteBytes::fillPartsOnThisThread(false); }
    FirstTouchHere(const FirstTouchHere&) = delete;
    FirstTouchHere& operator=(const FirstTouchHere&) = delete;
};

// Takes the state piece starts in from the text before it, looking further back while that
// does not tell it, as far back as the source lets it; where the source's state is known
// from sourceStart, the reader of the text before the source, it starts from that.
bool resume(const ContentPieceSource& source, ContentFileReader& reader, std::uint64_t begin,
            const ContentFileReader* sourceStart)
{
    if (reader.lookBackBytes() == 0)
        return reader.resumeAfter({}, false);
    if (sourceStart)
        reader.carryOn(*sourceStart);
    const std::uint64_t earliest = source.lookBackFrom(begin, reader.lookBackBytes());
    std::string before;
    for (std::uint64_t bytes = std::min<std::uint64_t>(kFirstLookBackBytes, begin - earliest);;
         bytes = std::min(begin - earliest, bytes * kLookBackGrowth)) {
        const std::uint64_t from = begin - bytes;
        before.resize(static_cast<std::size_t>(bytes));
        before.resize(source.readAt(from, before.data(), before.size()));
        if (reader.resumeAfter(before, from == source.stateKnownAt()))
            return true;
        if (from == earliest)
            return false;
    }
}

// What the pieces of one input share while they are read.
struct PieceRun {
    ContentImageSink& sink;
    CascadeConverter::FileFormat format;
    std::uint64_t base;
    Shape shape;
    unsigned threads;
    FileProgressObserver* observer;
    // The pages the pieces' images may take first, together.
    std::atomic<std::int64_t> newPages;
};

// continues: another piece follows, or more of the stream than source holds.
void readPiece(const ContentPieceSource& source, const ContentFileReader* sourceStart, bool continues, PieceRun& run,
               Piece& piece)
{
    const FirstTouchHere firstTouch;
    const Shape& shape = run.shape;
    piece.sink = std::make_unique<ContentImageSink>(piece.image, shape.depth, shape.width);
    piece.sink->setBaseAddress(run.base);
    piece.sink->drawNewPagesFrom(run.newPages);
    piece.buffer = std::make_unique<ContentInputPiece>(source, piece.begin);
    piece.stream = std::make_unique<std::istream>(piece.buffer.get());
    piece.stream->exceptions(std::ios::badbit);
    piece.reader = ContentFileReader::create(run.format, *piece.stream, *piece.sink);
    if (continues)
        piece.reader->limitContent(piece.end - piece.begin);
    try {
        if (piece.survey && piece.begin != 0)
            piece.reader->resumeFrom(*piece.survey);
        else if (piece.begin != 0 && !resume(source, *piece.reader, piece.begin, sourceStart)) {
            piece.handBack = true;
            return;
        }
        piece.reader->read();
        // After the end record the reader looks on for a line it ignores, which may lie beyond
        // what the source holds.
        const ContentFileReader& reader = *piece.reader;
        piece.handBack = reader.contentEnded() && reader.ignoredFromLine() == 0 && piece.buffer->reachedEnd()
                         && !source.holdsEnd();
    } catch (const ContentFileError& error) {
        piece.fault = error;
    } catch (const ContentImageSink::OutOfPages&) {
        piece.handBack = true;
    } catch (const ContentFileReader::WholeFileNeeded&) {
        piece.handBack = true;
    } catch (const std::bad_alloc&) {
        // The memory a piece takes beside the whole file's reader's is not to be had.
        piece.handBack = true;
    }
}

// The pieces that start at starts (line starts, the last the end of the pieces).
std::vector<Piece> piecesAt(const std::vector<std::uint64_t>& starts)
{
    std::vector<Piece> pieces(starts.size() - 1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].begin = starts[i];
        pieces[i].end = starts[i + 1];
    }
    return pieces;
}

// Reads pieces of source on the run's threads, and joins them in order after previous, the
// reader of the text before the source (null for none).
void readPieces(const ContentPieceSource& source, std::vector<Piece>& pieces, PieceRun& run, PieceJoin& join,
                const ContentFileReader* previous, std::uint64_t totalBytes)
{
    // The pages two pieces share at their boundary are taken twice.
    run.newPages += 2 * static_cast<std::int64_t>(pieces.size());
    for (Piece& piece : pieces) {
        piece.image = CopyOnWriteBytes(run.shape.imageBytes, run.shape.pageBytes);
        // The memory of the sink's own image, with its large pages: a piece's pages join it
        // where they lie, and two pieces share the large page at their boundary.
        piece.image.shareReserveWith(run.sink.image());
    }
    ContentFileThreads::runOrdered(
        pieces.size(), run.threads, pieces.size(),
        [&](unsigned, std::size_t, std::size_t item) {
            const bool continues = item + 1 < pieces.size() || !source.holdsEnd();
            if (!join.finished())
                readPiece(source, previous, continues, run, pieces[item]);
        },
        [&](std::size_t, std::size_t item) {
            join.join(pieces[item], item == 0 ? previous : pieces[item - 1].reader.get());
            if (run.observer)
                run.observer->onProgress(pieces[item].end, std::max(totalBytes, pieces[item].end));
        });
}

// For a format that surveys its pieces: surveys each on the threads and lets each take the state
// it starts in from the one before, in file order. False where a piece cannot start in its state.
bool surveyPieces(const ContentInputFile& file, const ContentFileReader& probe, std::vector<Piece>& pieces,
                  unsigned threads)
{
    bool known = true;
    ContentFileThreads::runOrdered(
        pieces.size(), threads, pieces.size(),
        [&](unsigned, std::size_t, std::size_t item) {
            Piece& piece = pieces[item];
            piece.survey = probe.makePieceSurvey();
            piece.survey->survey(file, piece.begin, piece.end);
        },
        [&](std::size_t, std::size_t item) {
            known = known && pieces[item].survey->follow(item == 0 ? nullptr : pieces[item - 1].survey.get());
        });
    return known;
}

// The format's reader, to ask it how it reads in pieces; none where it does not.
std::unique_ptr<ContentFileReader> pieceProbe(CascadeConverter::FileFormat format, ContentImageSink& sink)
{
    std::istream none(nullptr);
    std::unique_ptr<ContentFileReader> probe = ContentFileReader::create(format, none, sink);
    return probe && probe->readsInPieces() ? std::move(probe) : nullptr;
}

Shape shapeOf(const ContentImageSink& sink)
{
    return {sink.image().size(), sink.image().pageBytes(), sink.depth(), sink.wordWidth()};
}

// The pieces together take the memory's pages once, and a quarter more for data given again
// out of order.
std::int64_t pageBudget(const ContentImageSink& sink)
{
    const auto imagePages = static_cast<std::int64_t>(sink.image().pageCount());
    return imagePages + imagePages / 4;
}

// Reads the stream on one thread from from, a line start of the block handed out last, as the
// whole stream's reader would: after previous, the reader of the text just before, if any.
ContentFileIO::ReadReport readRest(ContentInputBlocks& blocks, std::uint64_t from, const ContentFileReader* previous,
                                   const ContentFileReader* first, PieceRun& run, PieceJoin& join, ContentImageSink& sink)
{
    std::istream in(&blocks.restFrom(from));
    in.exceptions(std::ios::badbit);
    const std::unique_ptr<ContentFileReader> reader = ContentFileReader::create(run.format, in, sink);
    if (previous)
        reader->carryOn(*previous);
    reader->skipLines(join.lines());
    sink.setBaseAddress(run.base);
    reader->setProgressObserver(run.observer, 0);
    reader->read();
    join.joinRest(*reader);
    return join.report(run.format, first ? *first : *reader);
}

} // namespace

std::optional<ContentFileIO::ReadReport> ContentFilePieces::read(const ContentInputFile& file,
                                                                 CascadeConverter::FileFormat format, std::uint64_t base,
                                                                 ContentImageSink& sink, FileProgressObserver* observer)
{
    const std::uint64_t size = file.size();
    const unsigned threads = ContentFileThreads::count();
    const unsigned wanted = piecesFor(size, threads);
    if (wanted < 2)
        return std::nullopt;
    const std::unique_ptr<ContentFileReader> probe = pieceProbe(format, sink);
    if (!probe)
        return std::nullopt;
    const std::vector<std::uint64_t> starts = cutAtLineStarts(file, 0, size, wanted);
    if (starts.size() < 3)
        return std::nullopt;
    std::vector<Piece> pieces = piecesAt(starts);
    if (probe->makePieceSurvey() && !surveyPieces(file, *probe, pieces, threads))
        return std::nullopt;
    PieceRun run{sink, format, base, shapeOf(sink), threads, observer, {pageBudget(sink)}};
    PieceJoin join(sink, 0);
    readPieces(file, pieces, run, join, nullptr, size);
    if (join.handedBackAt()) {
        sink.discard();
        return std::nullopt;
    }
    if (join.fault())
        throw *join.fault();
    return join.report(format, *pieces.front().reader);
}

std::optional<ContentFileIO::ReadReport> ContentFilePieces::readStream(ContentInputFile& file,
                                                                       CascadeConverter::FileFormat format,
                                                                       std::uint64_t base, ContentImageSink& sink,
                                                                       FileProgressObserver* observer)
{
    const unsigned threads = ContentFileThreads::count();
    // A format whose pieces are surveyed first is read on one thread: its survey reads a file.
    const std::unique_ptr<ContentFileReader> probe = pieceProbe(format, sink);
    if (threads < 2 || !probe || probe->makePieceSurvey())
        return std::nullopt;
    std::optional<ContentInputBlocks> held;
    try {
        held.emplace(file, ContentFileThreads::streamBlockBytes());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    ContentInputBlocks& blocks = *held;
    PieceRun run{sink, format, base, shapeOf(sink), threads, observer, {pageBudget(sink)}};
    PieceJoin join(sink, file.linesDropped());
    std::shared_ptr<ContentFileReader> first;
    std::shared_ptr<ContentFileReader> last;
    for (;;) {
        const ContentInputBlocks::Block& block = blocks.next();
        const std::uint64_t bytes = block.end() - block.begin();
        const unsigned wanted = piecesFor(bytes, threads);
        // A small stream is read on one thread alone, and so is a line longer than a block.
        if ((!first && block.last() && wanted < 2) || (bytes == 0 && !block.last()))
            return readRest(blocks, block.begin(), last.get(), first.get(), run, join, sink);
        if (bytes != 0) {
            std::vector<Piece> pieces = piecesAt(cutAtLineStarts(block, block.begin(), block.end(), std::max(wanted, 1u)));
            bool outOfMemory = false;
            try {
                readPieces(block, pieces, run, join, last.get(), 0);
            } catch (const std::bad_alloc&) {
                // No memory for the pieces' own work: what they did not give goes on on one thread.
                outOfMemory = true;
            }
            if (!first && join.joinedTo() > pieces.front().begin)
                first = pieces.front().reader;
            if (join.fault())
                throw *join.fault();
            if (join.handedBackAt() || (outOfMemory && !join.finished()))
                return readRest(blocks, join.joinedTo(), join.lastJoined(), first.get(), run, join, sink);
            // Within the pieces' lifetime: the report asks the last one joined.
            if (join.finished() || block.last())
                return join.report(format, *first);
            last = pieces.back().reader;
        } else if (block.last()) {
            return join.report(format, *first);
        }
    }
}

} // namespace OrvaneCascade
