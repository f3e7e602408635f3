#pragma once
// The editor's go-to edit and its Go: the edit takes only what can still become an address or
// a range of the shown port, in the address radix; Go moves the port's grid to the address, or
// selects the range, and tells the user what it cannot go to.

#include "GoToText.h"

#include "NumGeneral.h"

#include <cstdint>

class CDialog;
class CEdit;

namespace ZoziriEditor {

class CGridHexEditor;

class GoToCommands {
public:
    // address: the editor's go-to address, which the edit's text, once read, gives and which a
    // refresh shows. addressFormat: the editor's address radix, read at each use. owner: the
    // dialog of the edit, which owns the messages.
    GoToCommands(CEdit& edit, std::uint32_t& address, const NumGeneral::NumFormat& addressFormat, CDialog& owner);

    // The text's first address, when it has one, becomes the go-to address; depth: the shown
    // port's.
    void read(std::uint32_t depth);
    // The edit shows the go-to address, and takes what can go to a port of depth.
    void show(std::uint32_t depth);
    // After the shown port changed its depth: an address beyond it becomes the last one, shown
    // at the next refresh.
    void keepWithin(std::uint32_t depth);
    // Go on grid, the shown port's, of depth.
    void go(CGridHexEditor& grid, std::uint32_t depth);
    // The edit takes the focus with its text selected.
    void focus();

private:
    GoToText::Parsed parse(std::uint32_t depth);

    CEdit& m_edit;
    std::uint32_t& m_address;
    const NumGeneral::NumFormat& m_addressFormat;
    CDialog& m_owner;
    // The typing rule, for the radix and the depth of the last refresh.
    GoToText m_rule{NumGeneral::HEXADECIMAL, 1};
};

} // namespace ZoziriEditor
