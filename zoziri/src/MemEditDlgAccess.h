#pragma once
// The editor dialog's internals as the module's own units and their tests reach them: the
// port views' controls, the tables between ports and tabs, the field widths and the export
// settings. Not installed: a host goes through the dialog's public face alone.

#include "ContentFileProgress.h"
#include "RadixDataEdit.h"
#include "ZoziriMemEditDlg.h"

#include <cstdint>

namespace ZoziriEditor {

struct CMemEditDlg::Access {
    using MemoryPort = CMemEditDlg::MemoryPort;
    static CGridHexEditor* getMemoryGrid(const CMemEditDlg& d, MemoryPort p) { return d.getMemoryGrid(p); }
    static RadixDataEdit* getDefaultDataEdit(const CMemEditDlg& d, MemoryPort p) { return d.getDefaultDataEdit(p); }
    static MemoryPort tabNumToMemoryPort(int tab) { return CMemEditDlg::tabNumToMemoryPort(tab); }
    static int memoryPortToTabNum(MemoryPort p) { return CMemEditDlg::memoryPortToTabNum(p); }
    // The grid of the port made active.
    static CGridHexEditor* getActiveGrid(CMemEditDlg& d, MemoryPort active)
    {
        d.m_activePort = active;
        return d.getActiveGrid();
    }
    static std::uint32_t maxDataFieldWidth(const CMemEditDlg& d, MemoryPort p) { return d.getMaxDataFieldWidth(p); }
    static std::uint32_t maxAddressFieldWidth(const CMemEditDlg& d, MemoryPort p) { return d.getMaxAddressFieldWidth(p); }
    static void enterDefaultData(CMemEditDlg& d) { d.OnEnterDefaultData(); }
    static const OrvaneCascade::CascadeConverter::OutputFileDescriptionStruct& exportDefaults(const CMemEditDlg& d)
    {
        return d.m_outputFileDescription;
    }
    // How long a file operation must look like taking before its progress shows.
    static void setProgressShowDelay(int milliseconds) { ContentFileProgress::setShowDelay(milliseconds); }
};

} // namespace ZoziriEditor
