#pragma once
// The texts of the editor's status line, addresses in the address radix.

#include "NumGeneral.h"
#include "OrvaneCascade.h"

#include <cstdint>
#include <string>

namespace ZoziriEditor {

// Where the user stands in a port's view: on a selection of words, on one word, or nowhere.
struct EditPlace {
    enum Kind : int { NOWHERE, WORD, SELECTION };
    Kind kind = NOWHERE;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

class EditStatusText {
public:
    // What the line says of the place when no command has a word of its own: a selection as
    // selection() says it, a word as current() does, nowhere as nothing.
    static std::string place(const EditPlace& place, NumGeneral::NumFormat addressFormat);
    // "Selected 10–1F (16 words)"; one word is "Selected 10 (1 word)".
    static std::string selection(std::uint32_t first, std::uint32_t last, NumGeneral::NumFormat addressFormat);
    // "Address 1F"
    static std::string current(std::uint32_t address, NumGeneral::NumFormat addressFormat);
    // "Undo: paste of 16 words at 10", "Redo: fill of 1 word at 0".
    static std::string step(bool undone, const std::string& what, std::uint32_t first, std::uint32_t count,
                            NumGeneral::NumFormat addressFormat);
    static std::string notFound();
    // "Found at 12, searching from the start" (forward, round the end), "... from the end".
    static std::string foundAroundTheEnd(std::uint32_t address, bool forward, NumGeneral::NumFormat addressFormat);
    // What a reader is told of the line showing shown: an empty line says there is no place.
    static std::string spoken(const std::string& shown);
    // "Imported counter.hex through the write port"
    static std::string imported(const std::string& fileName, OrvaneCascade::CascadeConverter::MemoryPort port);
    static std::string reset();
    // The history had to let its count oldest steps go.
    static std::string stepsDropped(int count);
};

} // namespace ZoziriEditor
