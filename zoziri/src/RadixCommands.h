#pragma once
// The editor's two radixes, the address's and the data's: their lists, the check marks of the
// radix menu, the refusal of a data radix in which the shown port's words cannot be written,
// and the grids that show them. The radixes live in the host's record; after one changed, the
// editor is called back to refresh what else shows it.

#include "NumGeneral.h"

#include <array>
#include <cstdint>
#include <functional>

class CComboBox;
class CDialog;
class CMenu;

namespace ZoziriEditor {

class CGridHexEditor;

class RadixCommands {
public:
    enum class Kind { ADDRESS, DATA };
    using Grids = std::array<CGridHexEditor*, 2>;

    // addressFormat, dataFormat: the record's radixes, written in place. owner: the dialog of
    // the lists, which owns the messages. changed: runs after a radix changed and the grids
    // took it, before they are redrawn.
    RadixCommands(CComboBox& addressList, CComboBox& dataList, NumGeneral::NumFormat& addressFormat,
                  NumGeneral::NumFormat& dataFormat, const Grids& grids, CDialog& owner,
                  std::function<void(Kind)> changed);

    // The lists filled afresh, each naming its radix.
    void restart();
    void setAddress(NumGeneral::NumFormat format);
    // Refused, with a message and the list naming the radix kept, when a word shownWidth bits
    // wide cannot be written in format.
    void setData(NumGeneral::NumFormat format, std::uint32_t shownWidth);
    // The radix the list of kind names now, as the user chose it there.
    NumGeneral::NumFormat chosen(Kind kind) const;
    // The radix menu's marks on the two radixes in use.
    void checkMenu(CMenu& menu) const;

private:
    CComboBox& m_addressList;
    CComboBox& m_dataList;
    NumGeneral::NumFormat& m_addressFormat;
    NumGeneral::NumFormat& m_dataFormat;
    Grids m_grids;
    CDialog& m_owner;
    std::function<void(Kind)> m_changed;
};

} // namespace ZoziriEditor
