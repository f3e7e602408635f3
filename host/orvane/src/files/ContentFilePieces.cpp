#include "ContentFilePieces.h"

#include "ContentFileReader.h"
#include "ContentFileThreads.h"
#include "ContentImageSink.h"
#include "ContentInputFile.h"
#include "ContentInputPiece.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <istream>
#include <memory>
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

// The first line start at or after offset (0 < offset < size), as the readers cut lines: after
// an LF, a CR LF, or a CR that no LF follows. None within the search's bound.
std::optional<std::uint64_t> lineStartFrom(const ContentInputFile& file, std::uint64_t offset, std::uint64_t size)
{
    std::array<char, kSearchChunkBytes> chunk;
    for (std::uint64_t at = offset - 1; at < size && at < offset + kLineStartSearchBytes;) {
        const std::size_t got = file.readAt(at, chunk.data(), chunk.size());
        if (got == 0)
            return std::nullopt;
        // A chunk's last byte is looked at again as the next one's first, with what follows it,
        // unless it is the file's last.
        const std::size_t looked = at + got < size ? got - 1 : got;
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

// The pieces' first bytes, ascending, each a line start, ending with size.
std::vector<std::uint64_t> cutAtLineStarts(const ContentInputFile& file, std::uint64_t size, unsigned pieces)
{
    std::vector<std::uint64_t> starts{0};
    for (unsigned piece = 1; piece < pieces; ++piece) {
        const std::uint64_t nominal = size / pieces * piece;
        if (nominal <= starts.back())
            continue;
        const std::optional<std::uint64_t> start = lineStartFrom(file, nominal, size);
        if (start && *start > starts.back() && *start < size)
            starts.push_back(*start);
    }
    starts.push_back(size);
    return starts;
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
    std::unique_ptr<ContentFileReader> reader;
    // Where the format surveys its pieces first: what this one does to the state the next starts in.
    std::unique_ptr<ContentPieceSurvey> survey;
    std::optional<ContentFileError> fault;
    // The file is to be read whole: the text before the piece did not tell the state it starts
    // in, or the pieces would have taken too many pages.
    bool handBack = false;
};

// The whole file's reader's outcome, built from the pieces in file order.
class PieceJoin {
public:
    PieceJoin(ContentImageSink& sink, bool keepsSpan) : m_sink(sink), m_keepsSpan(keepsSpan) {}

    // Read on the pieces' threads: a piece after the end or the first fault is not read.
    bool finished() const noexcept { return m_finished.load(std::memory_order_relaxed); }
    bool wholeFileNeeded() const noexcept { return m_wholeFileNeeded; }
    const std::optional<ContentFileError>& fault() const noexcept { return m_fault; }

    // Takes in piece, which follows previous (null for the first).
    void join(Piece& piece, const Piece* previous)
    {
        if (finished())
            return;
        if (piece.handBack || !m_sink.absorb(*piece.sink)) {
            needWholeFile();
            return;
        }
        std::optional<ContentFileError> fault = piece.fault;
        if (previous)
            if (std::optional<ContentFileError> across = piece.reader->continueFrom(*previous->reader))
                if (!fault || across->line < fault->line)
                    fault = across;
        if (fault) {
            // Whether a base would take the file's data in depends on all of them.
            if (fault->status == CascadeConverter::FILE_BEYOND_MEMORY && m_keepsSpan) {
                needWholeFile();
                return;
            }
            fault->line += m_lines;
            m_fault = fault;
            m_finished = true;
            return;
        }
        const ContentFileReader& reader = *piece.reader;
        for (std::size_t kind = 0; kind < reader.recordKindNames().size(); ++kind)
            m_counts[kind] += reader.recordCount(kind);
        if (reader.startAddress())
            m_startAddress = reader.startAddress();
        if (reader.contentEnded()) {
            m_finished = true;
            if (reader.ignoredFromLine() != 0)
                m_ignoredFromLine = m_lines + reader.ignoredFromLine();
        }
        m_lines += reader.lineCount();
        m_last = piece.reader.get();
        // Its pages are the sink's now.
        piece.sink.reset();
        piece.image = CopyOnWriteBytes();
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
    void needWholeFile()
    {
        m_wholeFileNeeded = true;
        m_finished = true;
    }

    ContentImageSink& m_sink;
    const bool m_keepsSpan;
    std::atomic<bool> m_finished{false};
    bool m_wholeFileNeeded = false;
    std::optional<ContentFileError> m_fault;
    std::uint64_t m_lines = 0;
    std::uint64_t m_ignoredFromLine = 0;
    std::optional<CascadeConverter::StartAddress> m_startAddress;
    std::array<std::uint64_t, ContentFileReader::kMaxRecordKinds> m_counts{};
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
// does not tell it.
bool resume(const ContentInputFile& file, ContentFileReader& reader, std::uint64_t begin)
{
    const std::size_t most = reader.lookBackBytes();
    if (most == 0)
        return reader.resumeAfter({}, false);
    std::string before;
    for (std::size_t bytes = std::min(kFirstLookBackBytes, most);; bytes = std::min(most, bytes * kLookBackGrowth)) {
        const std::uint64_t from = begin > bytes ? begin - bytes : 0;
        before.resize(static_cast<std::size_t>(begin - from));
        before.resize(file.readAt(from, before.data(), before.size()));
        if (reader.resumeAfter(before, from == 0))
            return true;
        if (bytes == most || from == 0)
            return false;
    }
}

void readPiece(const ContentInputFile& file, CascadeConverter::FileFormat format, std::uint64_t base,
               const Shape& shape, std::atomic<std::int64_t>& newPages, Piece& piece)
{
    const FirstTouchHere firstTouch;
    piece.sink = std::make_unique<ContentImageSink>(piece.image, shape.depth, shape.width);
    piece.sink->setBaseAddress(base);
    piece.sink->drawNewPagesFrom(newPages);
    piece.buffer = std::make_unique<ContentInputPiece>(file, piece.begin);
    piece.stream = std::make_unique<std::istream>(piece.buffer.get());
    piece.stream->exceptions(std::ios::badbit);
    piece.reader = ContentFileReader::create(format, *piece.stream, *piece.sink);
    if (piece.end != file.size())
        piece.reader->limitContent(piece.end - piece.begin);
    try {
        if (piece.survey && piece.begin != 0)
            piece.reader->resumeFrom(*piece.survey);
        else if (piece.begin != 0 && !resume(file, *piece.reader, piece.begin)) {
            piece.handBack = true;
            return;
        }
        piece.reader->read();
    } catch (const ContentFileError& error) {
        piece.fault = error;
    } catch (const ContentImageSink::OutOfPages&) {
        piece.handBack = true;
    } catch (const ContentFileReader::WholeFileNeeded&) {
        piece.handBack = true;
    }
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

} // namespace

std::optional<ContentFileIO::ReadReport> ContentFilePieces::read(const ContentInputFile& file,
                                                                 CascadeConverter::FileFormat format, std::uint64_t base,
                                                                 ContentImageSink& sink, FileProgressObserver* observer)
{
    const std::uint64_t size = file.size();
    const unsigned threads = ContentFileThreads::count();
    const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(threads, size / ContentFileThreads::pieceBytes()));
    if (wanted < 2)
        return std::nullopt;
    std::istream none(nullptr);
    const auto probe = ContentFileReader::create(format, none, sink);
    if (!probe || !probe->readsInPieces())
        return std::nullopt;
    const std::vector<std::uint64_t> starts = cutAtLineStarts(file, size, wanted);
    if (starts.size() < 3)
        return std::nullopt;
    std::vector<Piece> pieces(starts.size() - 1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].begin = starts[i];
        pieces[i].end = starts[i + 1];
    }
    if (probe->makePieceSurvey() && !surveyPieces(file, *probe, pieces, threads))
        return std::nullopt;
    const Shape shape{sink.image().size(), sink.image().pageBytes(), sink.depth(), sink.wordWidth()};
    for (Piece& piece : pieces) {
        piece.image = CopyOnWriteBytes(shape.imageBytes, shape.pageBytes);
        // The memory of the sink's own image, with its large pages: a piece's pages join it
        // where they lie, and two pieces share the large page at their boundary.
        piece.image.shareReserveWith(sink.image());
    }
    PieceJoin join(sink, sink.keepsSpanPastMemory());
    // The pieces together take the memory's pages once, those two pieces share at their
    // boundary twice, and a quarter more for data given again out of order.
    const auto imagePages = static_cast<std::int64_t>(sink.image().pageCount());
    std::atomic<std::int64_t> newPages{imagePages + imagePages / 4 + 2 * static_cast<std::int64_t>(pieces.size())};
    ContentFileThreads::runOrdered(
        pieces.size(), threads, pieces.size(),
        [&](unsigned, std::size_t, std::size_t item) {
            if (!join.finished())
                readPiece(file, format, base, shape, newPages, pieces[item]);
        },
        [&](std::size_t, std::size_t item) {
            join.join(pieces[item], item == 0 ? nullptr : &pieces[item - 1]);
            if (observer)
                observer->onProgress(pieces[item].end, size);
        });
    if (join.wholeFileNeeded()) {
        sink.discard();
        return std::nullopt;
    }
    if (join.fault())
        throw *join.fault();
    return join.report(format, *pieces.front().reader);
}

} // namespace OrvaneCascade
