#include "CGridHexEditor.h"

#include "AddressText.h"
#include "CCustomGridEdit.h"
#include "GridEndKeys.h"
#include "OrvaneUtils.h"
#include "Win32Functions.h"
#include "WordCodec.h"
#include "WordRefusalMessage.h"
#include "ZoziriResources.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace ZoziriEditor {

namespace {

constexpr WORD kCellEditorId = IDS_CUSTOM_GRID_EDIT;
constexpr UINT kUpdateFlags = GX_UPDATENOW;
constexpr UINT kCurrentCellFlags = GX_SCROLLINVIEW | GX_UPDATENOW;
constexpr const char kDataValue[] = "data value";
// The heading row is hidden (the dialog's group boxes show the headings), but it still names
// the columns to assistive tools.
constexpr const char* kColumnHeadings[] = {"Address", "Data"};

// The kit's override and copy modes: the ones in which a cell's value is asked for or given.
bool carriesValue(GXModifyType modifyType)
{
    return modifyType == gxOverride || modifyType == gxCopy;
}

} // namespace

CGridHexEditor::CGridHexEditor(OrvaneMemory::MemoryInterface& memory, const NumGeneral::NumFormat& addressNumFormat,
                               const NumGeneral::NumFormat& dataNumFormat)
    : m_memory(memory), m_addressNumFormat(addressNumFormat), m_dataNumFormat(dataNumFormat), m_focusHoldCount(0)
{
    // A word drawn quieter is one never written: a screen reader hears it so.
    setProperty(kQuietTextDescriptionProperty, QStringLiteral("unwritten"));
    new GridEndKeys(*this);
}

CGridHexEditor::~CGridHexEditor() = default;

void CGridHexEditor::reconfigureGrid()
{
    const BOOL wasLocked = LockUpdate(TRUE);
    GetParam()->EnableUndo(FALSE);
    SetRowCount(m_memory.getDataDepth(), kUpdateFlags);
    SetColCount(1, kUpdateFlags);
    SetRowHeight(0, 0, 0, kUpdateFlags);
    GetParam()->EnableUndo(TRUE);
    LockUpdate(wasLocked);
    Redraw(kUpdateFlags, TRUE);
}

void CGridHexEditor::goToAddress(std::uint32_t address)
{
    ++m_focusHoldCount;
    SetCurrentCell(memoryAddressToRowNum(address), 1, kCurrentCellFlags);
    SetTopRow(memoryAddressToRowNum(address), kUpdateFlags);
}

std::uint32_t CGridHexEditor::memoryAddressToRowNum(std::uint32_t address) const
{
    if (address == 0xFFFFFFFF)
        throw std::out_of_range("EXCEPTION: Given memory address to large!");
    return address + 1;
}

std::uint32_t CGridHexEditor::rowNumToMemoryAddress(ROWCOL row) const
{
    if (!rowIsMemory(row))
        throw std::invalid_argument("EXCEPTION: Given row does not correspond to memory address!");
    return row - 1;
}

bool CGridHexEditor::rowIsMemory(ROWCOL row) const
{
    return row > 0;
}

bool CGridHexEditor::addressInMemory(std::uint32_t address) const
{
    return address < m_memory.getDataDepth();
}

void CGridHexEditor::setAddressNumFormat(const NumGeneral::NumFormat& format)
{
    m_addressNumFormat = format;
}

void CGridHexEditor::setDataNumFormat(const NumGeneral::NumFormat& format)
{
    m_dataNumFormat = format;
}

BOOL CGridHexEditor::getSelectedAddresses(std::uint32_t& first, std::uint32_t& last) const
{
    ROWCOL top = 0;
    ROWCOL bottom = 0;
    if (!GetSelectedRows(top, bottom))
        return FALSE;
    first = rowNumToMemoryAddress(top);
    last = rowNumToMemoryAddress(bottom);
    return TRUE;
}

BOOL CGridHexEditor::getCurrentAddress(std::uint32_t& address) const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col) || col != 1 || !rowIsMemory(row))
        return FALSE;
    address = rowNumToMemoryAddress(row);
    return TRUE;
}

BOOL CGridHexEditor::getTargetAddresses(std::uint32_t& first, std::uint32_t& last) const
{
    if (getSelectedAddresses(first, last))
        return TRUE;
    if (!getCurrentAddress(first))
        return FALSE;
    last = first;
    return TRUE;
}

BOOL CGridHexEditor::getInspectedAddress(std::uint32_t& address) const
{
    std::uint32_t last = 0;
    if (getCurrentAddress(address) || getSelectedAddresses(address, last))
        return TRUE;
    if (!m_lastCurrentAddress || !addressInMemory(*m_lastCurrentAddress))
        return FALSE;
    address = *m_lastCurrentAddress;
    return TRUE;
}

void CGridHexEditor::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    std::uint32_t address = 0;
    if (current.isValid() && getCurrentAddress(address))
        m_lastCurrentAddress = address;
    CGXGridWnd::currentChanged(current, previous);
}

void CGridHexEditor::selectAddresses(std::uint32_t first, std::uint32_t last)
{
    SelectRange(CGXRange().SetRows(memoryAddressToRowNum(first), memoryAddressToRowNum(last)), TRUE, kUpdateFlags);
}

void CGridHexEditor::showWord(std::uint32_t address)
{
    const ROWCOL row = memoryAddressToRowNum(address);
    SetCurrentCell(row, 1, kCurrentCellFlags);
    ScrollCellInView(row, 1, kUpdateFlags);
    selectAddresses(address, address);
}

BOOL CGridHexEditor::showsWords() const
{
    return dataCodec().canShow();
}

WordCodec CGridHexEditor::dataCodec() const
{
    return WordCodec(m_dataNumFormat, m_memory.getDataWidth());
}

void CGridHexEditor::OnGridInitialUpdate()
{
    CGXGridWnd::OnGridInitialUpdate();
    auto* cellEditor = new CCustomGridEdit(this, kCellEditorId);
    cellEditor->setTypingRule([this](const std::string& text) { return dataCodec().admitsTyping(text); });
    RegisterControl(kCellEditorId, cellEditor, FALSE, TRUE);
    reconfigureGrid();
    for (ROWCOL col = 0; col < std::size(kColumnHeadings); ++col)
        SetStyleRange(CGXRange().SetCols(col, col), CGXStyle().SetValue(kColumnHeadings[col]), gxOverride, 0,
                      kUpdateFlags);
    SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetControl(kCellEditorId), gxOverride, 0, kUpdateFlags);
}

BOOL CGridHexEditor::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int styleKind)
{
    const BOOL result = CGXGridWnd::GetStyleRowCol(row, col, style, modifyType, styleKind);
    if (!carriesValue(modifyType) || !rowIsMemory(row))
        return result;
    const std::uint32_t address = rowNumToMemoryAddress(row);
    if (!addressInMemory(address))
        return result;
    if (col == 0) {
        style.SetValue(AddressText::of(address, m_addressNumFormat));
    } else if (col == 1) {
        const WordCodec codec = dataCodec();
        // A word the radix cannot show can still be current, for the inspector and the status
        // line, and selected, for the commands; it cannot be edited.
        if (codec.canShow())
            style.SetValue(codec.encode(m_memory[address])).SetEnabled(TRUE);
        else
            style.SetValue(WordCodec::kDecimalPlaceholder).SetEnabled(TRUE).SetControl(GX_IDS_CTRL_STATIC);
        // A word never written shows the default and follows it: quieter than one the file fixes.
        style.SetQuietText(m_contentRange && !m_contentRange->isWritten(address));
    }
    return result;
}

BOOL CGridHexEditor::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType modifyType,
                                      int styleKind)
{
    const BOOL result = CGXGridWnd::StoreStyleRowCol(row, col, style, modifyType, styleKind);
    if (!carriesValue(modifyType) || !rowIsMemory(row))
        return result;
    const std::uint32_t address = rowNumToMemoryAddress(row);
    if (col != 1)
        return result;
    if (!addressInMemory(address))
        return FALSE;

    const std::string text = style->GetValue().empty() ? std::string("0") : style->GetValue();
    OrvaneUtils::UnlimitedVoid word;
    const WordCodec codec = dataCodec();
    const int status = codec.decode(text, word);
    if (status != WordCodec::WORD_VALID) {
        WordRefusalMessage::raise(this, status, codec, kDataValue);
        return FALSE;
    }
    // The memory has the last word on what it holds: 2 is a word too wide for it.
    switch (m_memory.validateMemData(word)) {
    case 1:
        break;
    case 2:
        WordRefusalMessage::raise(this, WordCodec::WORD_TOO_WIDE, codec, kDataValue);
        return FALSE;
    default:
        MessageBox(this, "Internal Error: Unknown Error!");
        return FALSE;
    }
    if (m_wordStore)
        m_wordStore(address, word);
    else
        m_memory[address] = word;
    emit wordStored();
    return result;
}

BOOL CGridHexEditor::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags)
{
    return CGXGridWnd::SetCurrentCell(row, col, flags);
}

BOOL CGridHexEditor::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT keyFlags, QPoint point)
{
    return CGXGridWnd::OnLButtonClickedRowCol(row, col, keyFlags, point);
}

void CGridHexEditor::OnKillFocus(QWidget* newFocus)
{
    CGXGridWnd::OnKillFocus(newFocus);
    if (m_bIgnoreFocus)
        return;
    if (m_focusHoldCount != 0) {
        --m_focusHoldCount;
        return;
    }
    SetCurrentCell(GX_INVALID, GX_INVALID, kCurrentCellFlags);
}

} // namespace ZoziriEditor
