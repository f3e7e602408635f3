#pragma once
// A first look at one piece of a large file, for a format whose state at a line start hangs on
// all the text before it, not only on its last bytes (a running address, a comment left open):
// every piece is surveyed on a thread of its own for what it does to that state, and the pieces
// then take the state they start in from the one before, in file order, before they are read.

#include <cstdint>

namespace OrvaneCascade {

class ContentInputFile;

class ContentPieceSurvey {
public:
    virtual ~ContentPieceSurvey() = default;

    // Looks at the bytes [begin, end) of file; on the piece's own thread.
    virtual void survey(const ContentInputFile& file, std::uint64_t begin, std::uint64_t end) = 0;
    // In file order on one thread, once previous (the piece just before; null for the file's
    // first) took its own: takes the state the piece starts in. False where its reader cannot
    // start in that state: the file is then read whole.
    virtual bool follow(const ContentPieceSurvey* previous) = 0;
};

} // namespace OrvaneCascade
