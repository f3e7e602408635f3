#include "GoToCommands.h"

#include "AddressText.h"
#include "CGridHexEditor.h"
#include "StdText.h"
#include "TypingRuleValidator.h"
#include "ZoziriMessages.h"

#include "CDialog.h"
#include "CEdit.h"

#include "MdbMessages.h"

#include <algorithm>

namespace ZoziriEditor {

namespace {

// A move applies at once.
constexpr UINT kLayoutFlags = GX_UPDATENOW;

} // namespace

GoToCommands::GoToCommands(CEdit& edit, std::uint32_t& address, const NumGeneral::NumFormat& addressFormat,
                           CDialog& owner)
    : m_edit(edit), m_address(address), m_addressFormat(addressFormat), m_owner(owner)
{
    m_edit.setValidator(new TypingRuleValidator([this](const std::string& text) { return m_rule.admitsTyping(text); },
                                                &m_edit));
}

GoToText::Parsed GoToCommands::parse(std::uint32_t depth)
{
    const GoToText::Parsed parsed = GoToText(m_addressFormat, depth).parse(toStd(m_edit.GetWindowText()));
    if (parsed.firstRead)
        m_address = parsed.first;
    return parsed;
}

void GoToCommands::read(std::uint32_t depth)
{
    parse(depth);
}

void GoToCommands::show(std::uint32_t depth)
{
    m_rule = GoToText(m_addressFormat, depth);
    m_edit.SetWindowText(fromStd(AddressText::of(m_address, m_addressFormat)));
}

void GoToCommands::keepWithin(std::uint32_t depth)
{
    m_address = std::min(m_address, depth - 1);
}

void GoToCommands::go(CGridHexEditor& grid, std::uint32_t depth)
{
    const GoToText::Parsed parsed = parse(depth);
    const HWND owner = m_owner.GetSafeHwnd();
    switch (parsed.status) {
    case GoToText::VALID:
        break;
    case GoToText::NOT_A_NUMBER:
        ZoziriMsgBadNumberString(owner, MdbOK, parsed.label.c_str(),
                                 NumGeneral::numFormatToFormatName(m_addressFormat).c_str());
        return;
    case GoToText::TOO_LARGE:
        ZoziriMsgTooLarge(owner, MdbOK, parsed.label.c_str());
        return;
    default:
        ZoziriMsgBadRangeTexts(owner, MdbOK, parsed.label.c_str(), parsed.value.c_str(), parsed.lower.c_str(),
                               parsed.upper.c_str());
        return;
    }
    grid.goToAddress(parsed.first);
    // A range is selected; a move to one word ends the selection: the commands then act on
    // the words shown.
    if (parsed.range)
        grid.selectAddresses(parsed.first, parsed.last);
    else
        grid.SelectRange(CGXRange(), FALSE, kLayoutFlags);
    m_owner.SetFocus();
    grid.setFocus(Qt::OtherFocusReason);
}

void GoToCommands::focus()
{
    m_edit.SetFocus();
    m_edit.selectAll();
}

} // namespace ZoziriEditor
