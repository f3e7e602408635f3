#pragma once
// The editor's two radixes, the address's and the data's: their lists, the check marks of the
// radix menu, and the refusal of a data radix in which the shown port's words cannot be
// written. The radixes live in the host's record; after one changed, the editor is called back
// to redraw what shows it.

#include "NumGeneral.h"

#include <cstdint>
#include <functional>

class CComboBox;
class CDialog;
class CMenu;

namespace ZoziriEditor {

class RadixCommands {
public:
    enum class Kind { ADDRESS, DATA };

    // addressFormat, dataFormat: the record's radixes, written in place. owner: the dialog of
    // the lists, which owns the messages. changed: runs after a radix changed.
    RadixCommands(CComboBox& addressList, CComboBox& dataList, NumGeneral::NumFormat& addressFormat,
                  NumGeneral::NumFormat& dataFormat, CDialog& owner, std::function<void(Kind)> changed);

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
    CDialog& m_owner;
    std::function<void(Kind)> m_changed;
};

} // namespace ZoziriEditor
