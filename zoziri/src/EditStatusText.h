#pragma once
// The texts of the editor's status line, addresses in the address radix.

#include "NumGeneral.h"

#include <cstdint>
#include <string>

namespace ZoziriEditor {

class EditStatusText {
public:
    // "Selected 10–1F (16 words)"; one word is "Selected 10 (1 word)".
    static std::string selection(std::uint32_t first, std::uint32_t last, NumGeneral::NumFormat addressFormat);
    // "Address 1F"
    static std::string current(std::uint32_t address, NumGeneral::NumFormat addressFormat);
    // "Undo: paste of 16 words at 10", "Redo: fill of 1 word at 0".
    static std::string step(bool undone, const std::string& what, std::uint32_t first, std::uint32_t count,
                            NumGeneral::NumFormat addressFormat);
    static std::string notFound();
    // The history had to let its count oldest steps go.
    static std::string stepsDropped(int count);
};

} // namespace ZoziriEditor
