#include "WordInspectorView.h"

#include "CGridHexEditor.h"
#include "ContentFileCommands.h"
#include "StdText.h"
#include "WordInspectorText.h"
#include "ZoziriResources.h"

#include "CDataExchange.h"

#include <string>
#include <utility>

namespace ZoziriEditor {

WordInspectorView::WordInspectorView(ContentFileCommands& files) : m_files(files) {}

void WordInspectorView::bind(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_EDIT_INSPECT_HEX, m_hexadecimal);
    DDX_Control(pDX, IDC_EDIT_INSPECT_UNSIGNED, m_unsigned);
    DDX_Control(pDX, IDC_EDIT_INSPECT_SIGNED, m_signed);
}

void WordInspectorView::show(MemoryPort port, const CGridHexEditor& grid, const OrvaneMemory::MemoryInterface& memory)
{
    std::uint32_t address = 0;
    const bool shown = grid.getInspectedAddress(address) && address < memory.getDataDepth();
    const OrvaneUtils::UnlimitedVoid word = shown ? memory[address] : OrvaneUtils::UnlimitedVoid();
    using Text = std::string (*)(const OrvaneUtils::UnlimitedVoid&);
    const std::pair<CEdit*, Text> fields[] = {
        {&m_hexadecimal, &WordInspectorText::hexadecimal},
        {&m_unsigned, &WordInspectorText::unsignedDecimal},
        {&m_signed, &WordInspectorText::signedDecimal},
    };
    for (const auto& [edit, text] : fields) {
        edit->SetWindowText(shown ? fromStd(text(word) + m_files.fileWordNote(port, address, text)) : CString());
        // The most significant digits first: a long word is read from its start.
        edit->SetSel(0, 0);
    }
}

} // namespace ZoziriEditor
