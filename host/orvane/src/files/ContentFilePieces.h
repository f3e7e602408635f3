#pragma once
// A large regular content file read on several threads: cut at line starts into as many
// pieces as there are threads, each read by a reader of its own into an image of its own (the
// memory of its pages first touched on the thread that fills them), and the pieces' pages then
// taken into the sink in file order while the later pieces are still being read. The outcome
// is the whole file's reader's: the same content, or the same first fault in file order with
// its line counted across the pieces; the sink takes nothing from a file that fails.

#include "ContentFileIO.h"

#include <cstdint>
#include <optional>

namespace OrvaneCascade {

class ContentImageSink;
class ContentInputFile;

class ContentFilePieces {
public:
    // Reads file, of format, into sink, which holds nothing yet, where the file is large, there
    // are threads to read it on and the format can be read in pieces. nullopt, sink holding
    // nothing, where the file is to be read whole instead: also where the pieces cannot tell
    // the state they start in, where they would take much more memory than the whole file's
    // reader (data all over the memory in every piece), or where a fault needs the whole
    // file's reader to tell its line
    // (a byte address given different values in two pieces, data beyond the memory while the
    // sink looks for a base that takes them). Throws ContentFileError for the file's first fault.
    static std::optional<ContentFileIO::ReadReport> read(const ContentInputFile& file, CascadeConverter::FileFormat format,
                                                         std::uint64_t base, ContentImageSink& sink,
                                                         FileProgressObserver* observer);
    // Reads a stream (a pipe, a FIFO) of format into sink, which holds nothing yet, in blocks
    // read ahead, each cut into pieces read on the threads while the next block comes. Where
    // a piece cannot be read as one (the cases read() reads whole), the stream is read on from
    // that piece on one thread, with the state the pieces before leave, and so is a small
    // stream. nullopt, nothing read, where the format is not read in pieces or there is one
    // thread. Throws ContentFileError for the stream's first fault, as its single reader would.
    static std::optional<ContentFileIO::ReadReport> readStream(ContentInputFile& file,
                                                               CascadeConverter::FileFormat format, std::uint64_t base,
                                                               ContentImageSink& sink, FileProgressObserver* observer);
};

} // namespace OrvaneCascade
