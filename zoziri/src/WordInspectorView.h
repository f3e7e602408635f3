#pragma once
// The word inspector beside the grid: the inspected word of the port shown, in full, as
// hexadecimal digits, unsigned and signed decimal, each with the file's word beside it while
// the memory is compared with a file; nothing where no word is inspected.

#include "CEdit.h"

#include "OrvaneCascade.h"

class CDataExchange;

namespace ZoziriEditor {

class CGridHexEditor;
class ContentFileCommands;

class WordInspectorView {
public:
    using MemoryPort = OrvaneCascade::CascadeConverter::MemoryPort;

    explicit WordInspectorView(ContentFileCommands& files);

    // Binds the three fields to their controls of the dialog's template.
    void bind(CDataExchange* pDX);
    // The word that grid, the view of port over memory, inspects.
    void show(MemoryPort port, const CGridHexEditor& grid, const OrvaneMemory::MemoryInterface& memory);

private:
    ContentFileCommands& m_files;
    CEdit m_hexadecimal;
    CEdit m_unsigned;
    CEdit m_signed;
};

} // namespace ZoziriEditor
