#pragma once
// "Customize RAM Content": the module's editor dialog over the host's two-port memory and its
// configuration record. Each port has its own grid and default-data edit; only the selected
// tab's port is shown. OK keeps every change; Cancel, Escape and the close box restore the
// converter and the record to their state at construction, once the user agrees to lose the
// content's changes.

#include "ZoziriApi.h"

#include "CRetAbleEdit.h"

#include "CComboBox.h"
#include "CDialog.h"
#include "CGroupBox.h"
#include "CMenu.h"
#include "CStatic.h"
#include "CTabCtrl.h"
#include "MessageMapEntry.h"

#include "NumGeneral.h"
#include "OrvaneCascade.h"

namespace OrvaneCascade {
class CascadeRange;
}

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZoziriEditor {

class CGridHexEditor;
class ContentChangeCommand;
class ContentFileCommands;
class EditCommands;
class RadixDataEdit;
class WordCodec;
struct EditTarget;

class ZOZIRI_API CMemEditDlg : public CDialog {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;
    using NumFormat = NumGeneral::NumFormat;

    // The host's record, three 32-bit words; the dialog writes the two formats in place.
    struct ConfigStruct {
        std::uint16_t family = 0;
        NumFormat addressFormat = NumGeneral::HEXADECIMAL;
        NumFormat dataFormat = NumGeneral::HEXADECIMAL;
    };

    enum ExchangeStat : int { EXCHANGE_DONE = 0, EXCHANGE_REFUSED = 2 };

    // Throws std::invalid_argument when the converter cannot be recalculated.
    CMemEditDlg(CascadeConverter* const converter, ConfigStruct* const config, CWnd* parent);
    ~CMemEditDlg() override;

    NumFormat getAddressNumFormat() const;
    NumFormat getDataNumFormat() const;

    // Radix lists hold "HEX", "BIN", "DEC" in that order.
    static NumFormat comboIdxToNumFormat(std::uint32_t position);
    static std::uint32_t numFormatToComboIdx(NumFormat format);
    static const std::string& numFormatToRadixName(NumFormat format);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int id, UINT code) override;

    // The host's say before OK ends the dialog (it may ask the user whether a file changed
    // on disk may be overwritten): false keeps the dialog open with every edit.
    void setOkCheck(std::function<bool()> check);

    // Message-map handlers.
    void OnCbnSelchangeFamily();
    void OnBnClickedButtonCancel();
    void OnBnClickedButtonApply();
    void OnBnClickedButtonSave();
    void OnBnClickedButtonGo();
    void OnBnClickedButtonApplyDDV();
    void OnFileReset();
    void OnBnClickedButtonImport();
    void OnBnClickedButtonHelp();
    void OnCbnSelchangeDropAddressNmode();
    void OnCbnSelchangeComboDataNmode();
    void OnEnKillfocusEditDefaultData();
    void OnEnKillfocusEditGotoAddress();
    void OnEnKillfocusGroupCascadeConfig();
    void OnImportmemorycontentThroughwriteport();
    void OnImportmemorycontentThroughreadport();
    void OnExportmemorycontentThroughwriteport();
    void OnExportmemorycontentThroughreadport();
    void OnAddressHexadecimal();
    void OnAddressBinary();
    void OnAddressDecimal();
    void OnDataHexadecimal();
    void OnDataBinary();
    void OnDataDecimal();
    void OnTcnSelchangeTabMemPort();
    void OnEnChangeEditWriteDepth();
    void OnEnChangeEditWriteWidth();
    void OnEnChangeEditReadDepth();
    void OnEnChangeEditReadWidth();
    void OnEnChangeEditDefaultDataWrite();
    void OnEnChangeEditDefaultDataRead();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditFill();
    void OnEditClear();
    void OnEditSelectAll();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditFindPrevious();

    // The module's own units' way into the dialog's internals, defined beside them and never
    // installed; a host has no use for it.
    struct Access;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // IDOK (Return outside a push button) never ends the dialog: only the OK button does.
    void OnOK() override;
    // Every way to IDCANCEL restores, so that the host can trust the result.
    void OnCancel() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    struct PortView;
    struct ConfigField;
    static const PortView kPortViews[];
    static const ConfigField kConfigFields[];
    static const mfc::MessageMapEntry<CMemEditDlg> messageMap[];
    // The view of the port; throws std::invalid_argument with error for any other value.
    static const PortView& portView(MemoryPort port, const char* error);

    // Ports and tabs.
    MemoryPort getActiveMemory() const;
    CGridHexEditor* getMemoryGrid(MemoryPort port) const;
    CGridHexEditor* getActiveGrid() const;
    RadixDataEdit* getDefaultDataEdit(MemoryPort port) const;
    static MemoryPort tabNumToMemoryPort(int tab);
    static int memoryPortToTabNum(MemoryPort port);
    void switchToPort(MemoryPort port);
    // Runs step for each port, the write port first.
    void forEachPort(void (CMemEditDlg::*step)(MemoryPort));
    void DtoU_comboFamily();
    OrvaneMemory::MemoryInterface& memoryOf(MemoryPort port) const;

    // Return in the edits.
    CRetAbleEdit::HandlerStat OnEnterInGroupRamConfig();
    CRetAbleEdit::HandlerStat OnEnterGotoAddress();

    // Radixes and field widths.
    void Setup_radixCombos();
    void setAddressRadix(NumFormat format);
    void setDataRadix(NumFormat format);
    std::uint32_t getMaxAddressFieldWidth(MemoryPort port) const;
    std::uint32_t getMaxDataFieldWidth(MemoryPort port) const;
    // The data radix's text rules at the port's width.
    WordCodec dataCodec(MemoryPort port) const;

    // RAM configuration.
    void DtoU_editWriteDepth();
    void DtoU_editWriteWidth();
    void DtoU_editReadDepth();
    void DtoU_editReadWidth();
    void DtoU_configEdit(const ConfigField& field);
    static std::uint32_t UtoD_ulongEdit(const CEdit& edit, unsigned short base);
    std::uint32_t UtoD_dataDepthEdit(const CEdit& edit) const;
    std::uint32_t UtoD_dataWidthEdit(const CEdit& edit) const;
    std::uint32_t UtoD_configEdit(const ConfigField& field) const;
    ExchangeStat UtoD_cascadeConfig();
    // The four edits' texts, in field order.
    std::vector<CString> configTexts() const;
    void updateCascWarn();

    // Default data value and reset.
    void Setup_editDefaultData(MemoryPort port);
    void Setup_defaultDataEdits();
    void DtoU_editDefaultData(MemoryPort port);
    ExchangeStat UtoD_editDefaultData(MemoryPort port);
    void onDefaultDataChanged(MemoryPort port);
    // Applies the active default data edit, as a Return handler would; no edit calls it.
    CRetAbleEdit::HandlerStat OnEnterDefaultData();
    ExchangeStat DtoU_updateAll();

    // Go to address: an address, or a range that Go selects. UtoD keeps the text's first
    // address, when it has one, in m_goToAddress.
    void UtoD_editGoToAddress();
    void DtoU_editGotoAddress();

    // Grid layout.
    void Setup_gridHexEditor(MemoryPort port);
    void Setup_colWidths(MemoryPort port);
    void Setup_colData(MemoryPort port);

    // Content files.
    void importMemoryContent(MemoryPort port);
    void exportMemoryContent(MemoryPort port);

    void restoreSavedState();

    // Edit commands, the status line and the word inspector.
    void Setup_editCommands();
    // Everything that shows the active port's selection, current word or content.
    void DtoU_editView();
    void DtoU_editStatus();
    void DtoU_inspector();
    void updateEditCommands();
    void showEditNote(const std::string& text);
    // What the Edit commands act on: the active port's grid and radixes.
    EditTarget editTarget() const;
    // After an undo or a redo: the port's tab, its grids and default edits show what came back.
    void showStep(const ContentChangeCommand& step, bool undone);

    CascadeConverter* m_converter;
    CascadeConverter m_savedConverter;
    std::unique_ptr<CGridHexEditor> m_gridWritePort;
    std::unique_ptr<CGridHexEditor> m_gridReadPort;
    ConfigStruct* m_config;
    ConfigStruct m_savedConfig;
    CascadeConverter::InputFileDescriptionStruct m_inputFileDescription;
    CascadeConverter::OutputFileDescriptionStruct m_outputFileDescription;
    std::uint32_t m_goToAddress = 0;
    MemoryPort m_activePort;
    HICON m_icon;
    CComboBox m_comboFamily;
    CRetAbleEdit m_editWriteDepth;
    CRetAbleEdit m_editWriteWidth;
    CRetAbleEdit m_editReadDepth;
    CRetAbleEdit m_editReadWidth;
    CComboBox m_comboAddressRadix;
    CComboBox m_comboDataRadix;
    std::unique_ptr<RadixDataEdit> m_editDefaultDataWrite;
    std::unique_ptr<RadixDataEdit> m_editDefaultDataRead;
    CRetAbleEdit m_editGoToAddress;
    CTabCtrl m_tabMemPort;
    CStatic m_staticCascWarn;
    CGroupBox m_groupAddress;
    CGroupBox m_groupData;
    // Everything else the editor keeps, behind one pointer: the class keeps its size and
    // layout as the editor grows.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ZoziriEditor
