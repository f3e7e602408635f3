#pragma once
// One port's memory as a two-column grid: row r shows address r - 1 and the word stored
// there. The grid keeps no copy: each cell is read from the memory when it is drawn and each
// accepted edit is written straight into it.

#include "ZoziriApi.h"

#include "CGXGridWnd.h"
#include "NumGeneral.h"
#include "OrvaneMemory.h"
#include "OrvaneRange.h"

#include <cstdint>
#include <functional>
#include <optional>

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

    // Words by address, for the edit commands. FALSE when there are none.
    BOOL getSelectedAddresses(std::uint32_t& first, std::uint32_t& last) const;
    BOOL getCurrentAddress(std::uint32_t& address) const;
    // What a command acts on: the selected words, else the current one.
    BOOL getTargetAddresses(std::uint32_t& first, std::uint32_t& last) const;
    // The word the inspector shows: the current one, else the first selected, else the one
    // that was current last (the current cell goes when the focus leaves the grid).
    BOOL getInspectedAddress(std::uint32_t& address) const;
    void selectAddresses(std::uint32_t first, std::uint32_t last);
    // Makes the word current, scrolled into view, and the only one selected.
    void showWord(std::uint32_t address);
    // FALSE while the cells show the decimal placeholder instead of the words.
    BOOL showsWords() const;
    // Where the grid asks whether a word was written, to draw those never written quieter;
    // without one every word is drawn as written. Not owned.
    void setContentRange(const OrvaneCascade::CascadeRange* range) { m_contentRange = range; }
    // Where an accepted cell's word goes (the history, which then writes it); without one the
    // grid writes it into the memory itself.
    using WordStore = std::function<void(std::uint32_t address, const OrvaneUtils::UnlimitedVoid& word)>;
    void setWordStore(WordStore store) { m_wordStore = std::move(store); }

    void OnGridInitialUpdate() override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int styleKind) override;
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType modifyType,
                          int styleKind) override;
    BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW) override;
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT keyFlags, QPoint point) override;
    void OnKillFocus(QWidget* newFocus) override;

signals:
    // A word was stored from its cell.
    void wordStored();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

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
    std::optional<std::uint32_t> m_lastCurrentAddress;
    const OrvaneCascade::CascadeRange* m_contentRange = nullptr;
    WordStore m_wordStore;
};

} // namespace ZoziriEditor
