#pragma once
// One port's memory as a two-column grid: row r shows address r - 1 and the word stored
// there. The grid keeps no copy: each cell is read from the memory when it is drawn and each
// accepted edit is written straight into it.

#include "ZoziriApi.h"

#include "CGXGridWnd.h"
#include "NumGeneral.h"
#include "OrvaneMemory.h"

#include <cstdint>

namespace ZoziriEditor {

class WordCodec;

class ZOZIRI_API CGridHexEditor : public CGXGridWnd {
    Q_OBJECT
public:
    CGridHexEditor(OrvaneMemory::MemoryInterface& memory, const NumGeneral::NumFormat& addressNumFormat,
                   const NumGeneral::NumFormat& dataNumFormat);
    ~CGridHexEditor() override;

    // Re-reads the memory's depth and rebuilds rows and columns.
    void reconfigureGrid();
    // Makes the address's data cell current and its row the top row; the current cell then
    // survives the grid's next focus loss.
    void goToAddress(std::uint32_t address);
    // Throws std::out_of_range for 0xFFFFFFFF.
    std::uint32_t memoryAddressToRowNum(std::uint32_t address) const;
    // Store the radix only; the caller redraws.
    void setAddressNumFormat(const NumGeneral::NumFormat& format);
    void setDataNumFormat(const NumGeneral::NumFormat& format);
    // The text rules of the data column: the port's width in the data radix.
    WordCodec dataCodec() const;

    void OnGridInitialUpdate() override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int styleKind) override;
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType modifyType,
                          int styleKind) override;
    BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW) override;
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT keyFlags, QPoint point) override;
    void OnKillFocus(QWidget* newFocus) override;

private:
    // Throws std::invalid_argument for row 0.
    std::uint32_t rowNumToMemoryAddress(ROWCOL row) const;
    bool rowIsMemory(ROWCOL row) const;
    // The memory may have shrunk since the last reconfiguration.
    bool addressInMemory(std::uint32_t address) const;

    OrvaneMemory::MemoryInterface& m_memory;
    NumGeneral::NumFormat m_addressNumFormat;
    NumGeneral::NumFormat m_dataNumFormat;
    std::uint32_t m_focusHoldCount;
};

} // namespace ZoziriEditor
