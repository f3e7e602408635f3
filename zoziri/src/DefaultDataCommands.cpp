#include "DefaultDataCommands.h"

#include "DefaultDataRule.h"
#include "EditCommands.h"
#include "RadixDataEdit.h"
#include "StdText.h"
#include "WordCodec.h"

#include "CDialog.h"
#include "Win32Functions.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace ZoziriEditor {

using OrvaneUtils::UnlimitedVoid;

DefaultDataCommands::DefaultDataCommands(CascadeConverter& converter, EditCommands& edit,
                                         const NumGeneral::NumFormat& dataFormat, const PortEdits& edits,
                                         CDialog& owner, std::function<void(MemoryPort)> changed)
    : m_converter(converter),
      m_edit(edit),
      m_dataFormat(dataFormat),
      m_edits(edits),
      m_owner(owner),
      m_changed(std::move(changed))
{
}

const DefaultDataCommands::PortEdit& DefaultDataCommands::portEdit(MemoryPort port) const
{
    for (const PortEdit& edit : m_edits) {
        if (edit.port == port)
            return edit;
    }
    throw std::invalid_argument("EXCEPTION: Unknown memory port encountered!");
}

RadixDataEdit* DefaultDataCommands::editOf(MemoryPort port) const
{
    return portEdit(port).edit;
}

WordCodec DefaultDataCommands::codec(MemoryPort port) const
{
    return WordCodec(m_dataFormat, m_converter.getMemory(port).getDataWidth());
}

void DefaultDataCommands::setUp(MemoryPort port, MemoryPort shown)
{
    const PortEdit& portEdit = this->portEdit(port);
    const WordCodec codec = this->codec(port);
    const bool visible = DefaultDataRule::offered(m_converter, port, shown, codec);
    RadixDataEdit* edit = portEdit.edit;
    if (visible) {
        edit->setRadix(NumGeneral::numFormatToNumBase(m_dataFormat));
        edit->setMaxValueText(codec.maxValueText());
        edit->ShowWindow(SW_SHOW);
        edit->LimitText(int(codec.fieldWidth()));
    } else {
        edit->ShowWindow(SW_HIDE);
        edit->setMaxValueText(std::string());
        edit->setRadix(0);
    }
    if (QWidget* label = m_owner.GetDlgItem(portEdit.label))
        label->setVisible(visible);
}

void DefaultDataCommands::setUpAll(MemoryPort shown)
{
    for (const PortEdit& edit : m_edits)
        setUp(edit.port, shown);
}

void DefaultDataCommands::show(MemoryPort port)
{
    editOf(port)->SetWindowText(fromStd(codec(port).encodeValue(m_converter.getDefaultWord(port))));
}

void DefaultDataCommands::showAll()
{
    for (const PortEdit& edit : m_edits)
        show(edit.port);
}

bool DefaultDataCommands::handOver(MemoryPort port)
{
    const std::optional<UnlimitedVoid> word =
        DefaultDataRule::typed(m_converter, port, codec(port), toStd(editOf(port)->GetWindowText()));
    if (!word)
        return false;
    m_converter.setDefaultWord(*word, port);
    return true;
}

void DefaultDataCommands::typed(MemoryPort port)
{
    // Only an empty edit means zero: an undo leaves its restored text selected.
    const std::optional<UnlimitedVoid> word =
        DefaultDataRule::typedOrZero(m_converter, port, codec(port), toStd(editOf(port)->GetWindowText()));
    if (!word || *word == m_converter.getDefaultWord(port))
        return;
    m_edit.changeDefault(port, *word);
    m_changed(port);
}

void DefaultDataCommands::focusLeft()
{
    m_edit.endDefaultVisit();
    // The end of a long value, its least significant digits, stays in sight.
    for (const PortEdit& portEdit : m_edits) {
        const int length = portEdit.edit->GetWindowTextLength();
        portEdit.edit->SetSel(length, length);
        portEdit.edit->ScrollCaret();
    }
}

void DefaultDataCommands::apply(MemoryPort port)
{
    if (!handOver(port)) {
        editOf(port)->SetFocus();
        return;
    }
    showAll();
    for (const PortEdit& edit : m_edits)
        m_changed(edit.port);
}

} // namespace ZoziriEditor
