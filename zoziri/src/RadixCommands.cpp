#include "RadixCommands.h"

#include "CGridHexEditor.h"
#include "RadixTable.h"
#include "StdText.h"
#include "WordCodec.h"
#include "ZoziriMessages.h"
#include "ZoziriResources.h"

#include "CComboBox.h"
#include "CDialog.h"
#include "CMenu.h"

#include "MdbMessages.h"

#include <utility>

namespace ZoziriEditor {

namespace {

// Redraws and open edits' transfers apply at once.
constexpr UINT kLayoutFlags = GX_UPDATENOW;

// The radix menu's commands, in list-position order.
struct MenuCommands {
    int address;
    int data;
};
constexpr MenuCommands kMenuCommands[RadixTable::kCount] = {
    {ID_ADDRESS_HEXADECIMAL, ID_DATA_HEXADECIMAL},
    {ID_ADDRESS_BINARY, ID_DATA_BINARY},
    {ID_ADDRESS_DECIMAL, ID_DATA_DECIMAL},
};

void select(CComboBox& list, NumGeneral::NumFormat format)
{
    list.SetCurSel(int(RadixTable::positionOf(format)));
}

} // namespace

RadixCommands::RadixCommands(CComboBox& addressList, CComboBox& dataList, NumGeneral::NumFormat& addressFormat,
                             NumGeneral::NumFormat& dataFormat, const Grids& grids, CDialog& owner,
                             std::function<void(Kind)> changed)
    : m_addressList(addressList),
      m_dataList(dataList),
      m_addressFormat(addressFormat),
      m_dataFormat(dataFormat),
      m_grids(grids),
      m_owner(owner),
      m_changed(std::move(changed))
{
}

void RadixCommands::restart()
{
    for (CComboBox* list : {&m_addressList, &m_dataList}) {
        list->ResetContent();
        for (std::uint32_t position = 0; position < RadixTable::kCount; ++position)
            list->AddString(fromStd(RadixTable::nameOf(RadixTable::formatAt(position))));
    }
    select(m_addressList, m_addressFormat);
    select(m_dataList, m_dataFormat);
}

void RadixCommands::setAddress(NumGeneral::NumFormat format)
{
    m_addressFormat = format;
    // The menu changes the radix too: the list must not go on naming the old one.
    select(m_addressList, format);
    for (CGridHexEditor* grid : m_grids)
        grid->setAddressNumFormat(format);
    m_changed(Kind::ADDRESS);
    for (CGridHexEditor* grid : m_grids)
        grid->Redraw(kLayoutFlags, TRUE);
}

void RadixCommands::setData(NumGeneral::NumFormat format, std::uint32_t shownWidth)
{
    if (!WordCodec(format, shownWidth).canShow()) {
        ZoziriMsgCantDisplayAsDec(m_owner.GetSafeHwnd(), MdbOK, "The data");
        select(m_dataList, m_dataFormat);
        return;
    }
    m_dataFormat = format;
    select(m_dataList, format);
    for (CGridHexEditor* grid : m_grids)
        grid->setDataNumFormat(format);
    m_changed(Kind::DATA);
    // An open cell editor shows its word in the new radix.
    for (CGridHexEditor* grid : m_grids) {
        grid->TransferCurrentCell(FALSE, kLayoutFlags);
        grid->Redraw(kLayoutFlags, TRUE);
    }
}

NumGeneral::NumFormat RadixCommands::chosen(Kind kind) const
{
    const CComboBox& list = kind == Kind::ADDRESS ? m_addressList : m_dataList;
    return RadixTable::formatAt(std::uint32_t(list.GetCurSel()));
}

void RadixCommands::checkMenu(CMenu& menu) const
{
    const auto check = [&menu](int command, bool current) {
        menu.CheckMenuItem(UINT(command), MF_BYCOMMAND | (current ? MF_CHECKED : MF_UNCHECKED));
    };
    for (std::uint32_t position = 0; position < RadixTable::kCount; ++position) {
        const NumGeneral::NumFormat format = RadixTable::formatAt(position);
        check(kMenuCommands[position].address, format == m_addressFormat);
        check(kMenuCommands[position].data, format == m_dataFormat);
    }
}

} // namespace ZoziriEditor
