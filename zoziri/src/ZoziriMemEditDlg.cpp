#include "ZoziriMemEditDlg.h"

#include "AddressText.h"
#include "CGridHexEditor.h"
#include "ContentChangeCommand.h"
#include "ContentFileCommands.h"
#include "CustomDrawingAndFormatting.h"
#include "DefaultDataCommands.h"
#include "EditCommands.h"
#include "EditStatusText.h"
#include "EditStatusView.h"
#include "EditorKeys.h"
#include "GoToCommands.h"
#include "OkCancelCommands.h"
#include "PortGridLayout.h"
#include "PortTabs.h"
#include "RadixCommands.h"
#include "RadixDataEdit.h"
#include "RadixTable.h"
#include "RamConfigurationCommands.h"
#include "WordCodec.h"
#include "WordInspectorView.h"
#include "ZoziriResources.h"

#include "CDC.h"
#include "CDataExchange.h"
#include "CEdit.h"
#include "MessageMapEntry.h"
#include "Win32Functions.h"

#include "WhlpHelp.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ZoziriEditor {

using OrvaneCascade::CascadeCalculator::UserLayerConfig;

namespace {

// The families the host supports, already in the order of the sorted family box, so that
// the record's index names the same entry in both.
constexpr std::array<const char*, 3> kFamilyNames = {"Kestrel", "Merlin", "Osprey"};

// The go-to label, edit and button lie on the tab control and must stay above it.
constexpr int kGoToControls[] = {IDC_STATIC_GOTO_ADDRESS, IDC_EDIT_GOTO_ADDRESS, IDC_BUTTON_GO};

// What a screen reader calls the controls that have no label of their own.
struct AccessibleName {
    int control;
    const char* name;
};
constexpr AccessibleName kAccessibleNames[] = {
    {IDC_COMBO_ADDRESS_NMODE, "Address radix"},
    {IDC_COMBO_DATA_NMODE, "Data radix"},
    {IDC_GRID_WRITE_PORT, "Write port data"},
    {IDC_GRID_READ_PORT, "Read port data"},
};

constexpr char kHelpBook[] = "quillet";
constexpr int kHelpTopic = 1310;

// Redraws and open edits' transfers apply at once.
constexpr UINT kLayoutFlags = GX_UPDATENOW;

} // namespace

struct CMemEditDlg::State {
    std::unique_ptr<OkCancelCommands> okCancel;
    // Menu 130, the dialog's menu bar; it must outlive the window.
    CMenu menu;
    // The Edit commands and the history of every change since the dialog opened; Cancel
    // drops it with the changes.
    std::unique_ptr<EditCommands> edit;
    // Import and export, with the descriptions of the dialog's last import and export.
    std::unique_ptr<ContentFileCommands> files;
    std::unique_ptr<RamConfigurationCommands> ramConfig;
    std::unique_ptr<DefaultDataCommands> defaults;
    std::unique_ptr<RadixCommands> radix;
    std::unique_ptr<GoToCommands> goTo;
    std::unique_ptr<PortGridLayout> layout;
    std::unique_ptr<PortTabs> tabs;
    std::unique_ptr<EditStatusView> status;
    std::unique_ptr<WordInspectorView> inspector;
};

struct CMemEditDlg::PortView {
    MemoryPort port;
    int tab;
    const char* tabText;
    std::unique_ptr<CGridHexEditor> CMemEditDlg::*grid;
    std::unique_ptr<RadixDataEdit> CMemEditDlg::*defaultDataEdit;
    int defaultDataLabel;
};

constexpr CMemEditDlg::PortView CMemEditDlg::kPortViews[] = {
    {CascadeConverter::WRITE_PORT, 0, "Write Port View", &CMemEditDlg::m_gridWritePort,
     &CMemEditDlg::m_editDefaultDataWrite, IDC_STATIC_DEFAULT_DATA_WRITE},
    {CascadeConverter::READ_PORT, 1, "Read Port View", &CMemEditDlg::m_gridReadPort,
     &CMemEditDlg::m_editDefaultDataRead, IDC_STATIC_DEFAULT_DATA_READ},
};

const CMemEditDlg::PortView& CMemEditDlg::portView(MemoryPort port, const char* error)
{
    for (const PortView& view : kPortViews) {
        if (view.port == port)
            return view;
    }
    throw std::invalid_argument(error);
}

// The four RAM configuration edits, in the order they are read and refreshed.
struct CMemEditDlg::ConfigField {
    CRetAbleEdit CMemEditDlg::*edit;
    std::uint32_t UserLayerConfig::*value;
    bool isDepth;
    const char* rangeLabel;
    const char* parameterName;
};

constexpr CMemEditDlg::ConfigField CMemEditDlg::kConfigFields[] = {
    {&CMemEditDlg::m_editWriteDepth, &UserLayerConfig::writeDepth, true, "Data write depth", "data write depth"},
    {&CMemEditDlg::m_editWriteWidth, &UserLayerConfig::writeWidth, false, "Data write width", "data write width"},
    {&CMemEditDlg::m_editReadDepth, &UserLayerConfig::readDepth, true, "Data read depth", "data read depth"},
    {&CMemEditDlg::m_editReadWidth, &UserLayerConfig::readWidth, false, "Data read width", "data read width"},
};

constexpr mfc::MessageMapEntry<CMemEditDlg> CMemEditDlg::messageMap[] = {
    {IDC_COMBO_FAMILY, CBN_SELCHANGE, &CMemEditDlg::OnCbnSelchangeFamily},
    {IDC_BUTTON_CANCEL, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonCancel},
    {IDC_BUTTON_APPLY, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonApply},
    {IDC_BUTTON_SAVE, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonSave},
    {IDC_BUTTON_GO, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonGo},
    {IDC_BUTTON_APPLY_DDV, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonApplyDDV},
    {IDC_BUTTON_RESET, BN_CLICKED, &CMemEditDlg::OnFileReset},
    {ID_FILE_RESET, CN_COMMAND, &CMemEditDlg::OnFileReset},
    {IDC_BUTTON_IMPORT, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonImport},
    {IDC_BUTTON_HELP, BN_CLICKED, &CMemEditDlg::OnBnClickedButtonHelp},
    {IDC_COMBO_ADDRESS_NMODE, CBN_SELCHANGE, &CMemEditDlg::OnCbnSelchangeDropAddressNmode},
    {IDC_COMBO_DATA_NMODE, CBN_SELCHANGE, &CMemEditDlg::OnCbnSelchangeComboDataNmode},
    {IDC_EDIT_DEFAULT_DATA_READ, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusEditDefaultData},
    {IDC_EDIT_DEFAULT_DATA_WRITE, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusEditDefaultData},
    {IDC_EDIT_GOTO_ADDRESS, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusEditGotoAddress},
    {IDC_EDIT_WRITE_DEPTH, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusGroupCascadeConfig},
    {IDC_EDIT_WRITE_WIDTH, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusGroupCascadeConfig},
    {IDC_EDIT_READ_DEPTH, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusGroupCascadeConfig},
    {IDC_EDIT_READ_WIDTH, EN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusGroupCascadeConfig},
    {IDC_BUTTON_APPLY, BN_KILLFOCUS, &CMemEditDlg::OnEnKillfocusGroupCascadeConfig},
    {ID_IMPORTMEMORYCONTENT_THROUGHWRITEPORT, CN_COMMAND, &CMemEditDlg::OnImportmemorycontentThroughwriteport},
    {ID_IMPORTMEMORYCONTENT_THROUGHREADPORT, CN_COMMAND, &CMemEditDlg::OnImportmemorycontentThroughreadport},
    {ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT, CN_COMMAND, &CMemEditDlg::OnExportmemorycontentThroughwriteport},
    {ID_EXPORTMEMORYCONTENT_THROUGHREADPORT, CN_COMMAND, &CMemEditDlg::OnExportmemorycontentThroughreadport},
    {ID_ADDRESS_HEXADECIMAL, CN_COMMAND, &CMemEditDlg::OnAddressHexadecimal},
    {ID_ADDRESS_BINARY, CN_COMMAND, &CMemEditDlg::OnAddressBinary},
    {ID_ADDRESS_DECIMAL, CN_COMMAND, &CMemEditDlg::OnAddressDecimal},
    {ID_DATA_HEXADECIMAL, CN_COMMAND, &CMemEditDlg::OnDataHexadecimal},
    {ID_DATA_BINARY, CN_COMMAND, &CMemEditDlg::OnDataBinary},
    {ID_DATA_DECIMAL, CN_COMMAND, &CMemEditDlg::OnDataDecimal},
    {IDC_TAB_MEM_PORT, TCN_SELCHANGE, &CMemEditDlg::OnTcnSelchangeTabMemPort},
    {IDC_EDIT_WRITE_DEPTH, EN_CHANGE, &CMemEditDlg::OnEnChangeEditWriteDepth},
    {IDC_EDIT_WRITE_WIDTH, EN_CHANGE, &CMemEditDlg::OnEnChangeEditWriteWidth},
    {IDC_EDIT_READ_DEPTH, EN_CHANGE, &CMemEditDlg::OnEnChangeEditReadDepth},
    {IDC_EDIT_READ_WIDTH, EN_CHANGE, &CMemEditDlg::OnEnChangeEditReadWidth},
    {IDC_EDIT_DEFAULT_DATA_WRITE, EN_CHANGE, &CMemEditDlg::OnEnChangeEditDefaultDataWrite},
    {IDC_EDIT_DEFAULT_DATA_READ, EN_CHANGE, &CMemEditDlg::OnEnChangeEditDefaultDataRead},
    {ID_EDIT_COPY, CN_COMMAND, &CMemEditDlg::OnEditCopy},
    {ID_EDIT_PASTE, CN_COMMAND, &CMemEditDlg::OnEditPaste},
    {ID_EDIT_FILL, CN_COMMAND, &CMemEditDlg::OnEditFill},
    {ID_EDIT_CLEAR, CN_COMMAND, &CMemEditDlg::OnEditClear},
    {ID_EDIT_SELECT_ALL, CN_COMMAND, &CMemEditDlg::OnEditSelectAll},
    {ID_EDIT_FIND, CN_COMMAND, &CMemEditDlg::OnEditFind},
    {ID_EDIT_FIND_NEXT, CN_COMMAND, &CMemEditDlg::OnEditFindNext},
    {ID_EDIT_FIND_PREVIOUS, CN_COMMAND, &CMemEditDlg::OnEditFindPrevious},
};

// Construction and destruction

CMemEditDlg::CMemEditDlg(CascadeConverter* const converter, ConfigStruct* const config, CWnd* parent)
    : CDialog(IDD_ZOZIRI_MEMEDIT_DIALOG, parent),
      m_converter(converter),
      m_savedConverter(*converter),
      m_config(config),
      m_savedConfig(*config),
      m_activePort(tabNumToMemoryPort(0)),
      m_editWriteDepth(this, &CMemEditDlg::OnEnterInGroupRamConfig),
      m_editWriteWidth(this, &CMemEditDlg::OnEnterInGroupRamConfig),
      m_editReadDepth(this, &CMemEditDlg::OnEnterInGroupRamConfig),
      m_editReadWidth(this, &CMemEditDlg::OnEnterInGroupRamConfig),
      m_editDefaultDataWrite(std::make_unique<RadixDataEdit>(std::string(), 10)),
      m_editDefaultDataRead(std::make_unique<RadixDataEdit>(std::string(), 10)),
      m_editGoToAddress(this, &CMemEditDlg::OnEnterGotoAddress),
      m_state(std::make_unique<State>())
{
    // The application's icon: the program's own resources come first on the chain.
    m_icon = mfc::loadIcon(IDR_MAINFRAME);
    // Both grids work on the live converter; the saved copy is only for Cancel.
    for (const PortView& view : kPortViews)
        this->*view.grid = std::make_unique<CGridHexEditor>(m_converter->getMemory(view.port), NumGeneral::HEXADECIMAL,
                                                            NumGeneral::HEXADECIMAL);
    m_state->edit = std::make_unique<EditCommands>(*m_converter, this);
    QObject::connect(m_state->edit.get(), &EditCommands::stepped, this, &CMemEditDlg::showStep);
    QObject::connect(m_state->edit.get(), &EditCommands::note, this, &CMemEditDlg::showEditNote);
    QObject::connect(m_state->edit.get(), &EditCommands::wordsChanged, this, [this] { DtoU_inspector(); });
    QObject::connect(m_state->edit.get(), &EditCommands::clipboardChanged, this, [this] { updateEditCommands(); });
    EditorKeys::install(*this, [this] { m_state->goTo->focus(); }, [this] { m_state->tabs->showOther(); });
    // The kit owns the drawing object from here on.
    GXSetDrawingAndFormatting(new CustomDrawingAndFormatting);

    if (m_converter->recalculate() != 1)
        throw std::invalid_argument("EXCEPTION: Created dialog with invalid cascade requirements!");

    m_state->files = std::make_unique<ContentFileCommands>(*m_converter, m_state->edit->history(), m_inputFileDescription,
                                                           m_outputFileDescription, this);
    m_state->files->setExportDefaults();
    m_state->files->setComparisonChanged([this] { DtoU_editView(); });
    DefaultDataCommands::PortEdits defaults{};
    PortTabs::Views tabs{};
    RadixCommands::Grids grids{};
    for (std::size_t i = 0; i < std::size(kPortViews); ++i) {
        const PortView& view = kPortViews[i];
        CGridHexEditor* grid = (this->*view.grid).get();
        m_state->edit->attachGrid(view.port, *grid);
        m_state->files->attachGrid(view.port, *grid);
        QObject::connect(grid, &CGXGridWnd::selectedRowsChanged, this, [this] { DtoU_editView(); });
        QObject::connect(grid, &CGXGridWnd::currentCellMoved, this, [this] { DtoU_editView(); });
        QObject::connect(grid, &CGridHexEditor::wordStored, this, [this] { DtoU_inspector(); });
        defaults[i] = {view.port, (this->*view.defaultDataEdit).get(), view.defaultDataLabel};
        tabs[i] = {view.port, view.tab, view.tabText, grid};
        grids[i] = grid;
    }
    m_state->okCancel = std::make_unique<OkCancelCommands>(*m_converter, m_savedConverter, *this);
    m_state->tabs = std::make_unique<PortTabs>(m_tabMemPort, tabs, [this](MemoryPort port) { switchToPort(port); });
    m_state->status = std::make_unique<EditStatusView>([this] { return m_state->files->comparisonNote(); });
    m_state->inspector = std::make_unique<WordInspectorView>(*m_state->files);
    m_state->goTo = std::make_unique<GoToCommands>(m_editGoToAddress, m_goToAddress, m_config->addressFormat, *this);
    m_state->layout = std::make_unique<PortGridLayout>(m_groupAddress, m_groupData);
    m_state->defaults = std::make_unique<DefaultDataCommands>(*m_converter, *m_state->edit, m_config->dataFormat,
                                                              defaults, *this, [this](MemoryPort port) {
                                                                  getMemoryGrid(port)->Redraw(kLayoutFlags, TRUE);
                                                                  DtoU_inspector();
                                                              });
    m_state->radix = std::make_unique<RadixCommands>(m_comboAddressRadix, m_comboDataRadix, m_config->addressFormat,
                                                     m_config->dataFormat, grids, *this, [this](RadixCommands::Kind kind) {
                                                         if (kind == RadixCommands::Kind::ADDRESS) {
                                                             DtoU_editGotoAddress();
                                                         } else {
                                                             forEachPort(&CMemEditDlg::Setup_gridHexEditor);
                                                             Setup_defaultDataEdits();
                                                             m_state->defaults->showAll();
                                                         }
                                                         DtoU_editView();
                                                     });
    RamConfigurationCommands::Fields fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        fields[i] = {&(this->*field.edit), field.value, field.isDepth, field.rangeLabel, field.parameterName};
    }
    m_state->ramConfig = std::make_unique<RamConfigurationCommands>(*m_converter, fields, m_staticCascWarn, *this, [this] {
        // A new shape leaves no step that could be given back, and no go-to address beyond it.
        m_state->edit->clearHistory();
        m_state->goTo->keepWithin(memoryOf(getActiveMemory()).getDataDepth());
        DtoU_updateAll();
        RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    });
}

CMemEditDlg::~CMemEditDlg()
{
    m_editDefaultDataRead.reset();
    m_editDefaultDataWrite.reset();
    m_gridReadPort.reset();
    m_gridWritePort.reset();
}

CMemEditDlg::NumFormat CMemEditDlg::getAddressNumFormat() const
{
    return m_config->addressFormat;
}

CMemEditDlg::NumFormat CMemEditDlg::getDataNumFormat() const
{
    return m_config->dataFormat;
}

void CMemEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMBO_FAMILY, m_comboFamily);
    DDX_Control(pDX, IDC_EDIT_WRITE_DEPTH, m_editWriteDepth);
    DDX_Control(pDX, IDC_EDIT_WRITE_WIDTH, m_editWriteWidth);
    DDX_Control(pDX, IDC_EDIT_READ_DEPTH, m_editReadDepth);
    DDX_Control(pDX, IDC_EDIT_READ_WIDTH, m_editReadWidth);
    DDX_Control(pDX, IDC_EDIT_DEFAULT_DATA_WRITE, *m_editDefaultDataWrite);
    DDX_Control(pDX, IDC_EDIT_DEFAULT_DATA_READ, *m_editDefaultDataRead);
    DDX_Control(pDX, IDC_EDIT_GOTO_ADDRESS, m_editGoToAddress);
    DDX_Control(pDX, IDC_GROUP_ADDRESS, m_groupAddress);
    DDX_Control(pDX, IDC_GROUP_DATA, m_groupData);
    DDX_Control(pDX, IDC_COMBO_ADDRESS_NMODE, m_comboAddressRadix);
    DDX_Control(pDX, IDC_COMBO_DATA_NMODE, m_comboDataRadix);
    GXDDX_Grid(pDX, *m_gridWritePort);
    GXDDX_Grid(pDX, *m_gridReadPort);
    DDX_Control(pDX, IDC_TAB_MEM_PORT, m_tabMemPort);
    DDX_Control(pDX, IDC_STATIC_CASC_WARN, m_staticCascWarn);
    m_state->status->bind(pDX);
    m_state->inspector->bind(pDX);
}

BOOL CMemEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Export is reachable only through the menu, so the dialog shows it as its menu bar.
    if (m_state->menu.LoadMenu(IDR_MENU_MEMEDIT)) {
        Setup_editCommands();
        SetMenu(&m_state->menu);
    }
    m_state->edit->restart();
    SetIcon(m_icon, TRUE);
    SetIcon(m_icon, FALSE);
    m_state->ramConfig->restart();

    // A second run of the same object starts as the first: the lists are filled afresh.
    m_activePort = tabNumToMemoryPort(0);
    m_goToAddress = 0;
    m_state->okCancel->restart();
    m_comboFamily.ResetContent();
    for (const char* name : kFamilyNames)
        m_comboFamily.AddString(QString::fromUtf8(name));

    bindDlgItem(IDC_GRID_WRITE_PORT, m_gridWritePort.get());
    bindDlgItem(IDC_GRID_READ_PORT, m_gridReadPort.get());
    m_gridWritePort->Initialize();
    m_gridReadPort->Initialize();
    for (const AccessibleName& entry : kAccessibleNames)
        GetDlgItem(entry.control)->setAccessibleName(QString::fromUtf8(entry.name));

    DtoU_updateAll();
    Setup_radixCombos();
    m_state->tabs->restart();
    switchToPort(m_activePort);
    updateCascWarn();

    for (const int id : kGoToControls) {
        if (QWidget* control = GetDlgItem(id))
            control->raise();
    }
    return TRUE;
}

BOOL CMemEditDlg::OnCmdMsg(int id, UINT code)
{
    return mfc::dispatchMessage(*this, messageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

// Ports and tabs

CMemEditDlg::MemoryPort CMemEditDlg::getActiveMemory() const
{
    return m_activePort;
}

CGridHexEditor* CMemEditDlg::getMemoryGrid(MemoryPort port) const
{
    return (this->*portView(port, "EXCEPTION: Unknown MemoryPort encountered!").grid).get();
}

CGridHexEditor* CMemEditDlg::getActiveGrid() const
{
    return (this->*portView(m_activePort, "EXCEPTION: Unknown memory port encountered!").grid).get();
}

RadixDataEdit* CMemEditDlg::getDefaultDataEdit(MemoryPort port) const
{
    return (this->*portView(port, "EXCEPTION: Unknown memory port encountered!").defaultDataEdit)
        .get();
}

CMemEditDlg::MemoryPort CMemEditDlg::tabNumToMemoryPort(int tab)
{
    for (const PortView& view : kPortViews) {
        if (view.tab == tab)
            return view.port;
    }
    throw std::invalid_argument("EXCEPTION: Unknown memory port tab number encountered!");
}

int CMemEditDlg::memoryPortToTabNum(MemoryPort port)
{
    return portView(port, "EXCEPTION: Unknown memory port encountered!").tab;
}

OrvaneMemory::MemoryInterface& CMemEditDlg::memoryOf(MemoryPort port) const
{
    return m_converter->getMemory(port);
}

void CMemEditDlg::switchToPort(MemoryPort port)
{
    m_activePort = port;
    m_state->tabs->show(port);
    // Only the active port's edit is offered; the other restricts nothing.
    Setup_defaultDataEdits();
    DtoU_editDefaultData(port);
    DtoU_editView();
}

void CMemEditDlg::forEachPort(void (CMemEditDlg::*step)(MemoryPort))
{
    for (const PortView& view : kPortViews)
        (this->*step)(view.port);
}

void CMemEditDlg::OnTcnSelchangeTabMemPort()
{
    switchToPort(m_state->tabs->selected());
}

void CMemEditDlg::DtoU_comboFamily()
{
    m_comboFamily.SetCurSel(m_config->family);
}

void CMemEditDlg::OnCbnSelchangeFamily() {}

// OK, Cancel

void CMemEditDlg::setOkCheck(std::function<bool()> check)
{
    m_state->okCancel->setOkCheck(std::move(check));
}

void CMemEditDlg::OnBnClickedButtonSave()
{
    if (!m_state->okCancel->mayKeep())
        return;
    // What OK kept is where a later run's Cancel goes back to.
    m_savedConverter = *m_converter;
    m_savedConfig = *m_config;
    CDialog::OnOK();
}

void CMemEditDlg::OnOK() {}

void CMemEditDlg::OnBnClickedButtonCancel()
{
    OnCancel();
}

void CMemEditDlg::OnCancel()
{
    if (!m_state->okCancel->mayDiscard())
        return;
    restoreSavedState();
    CDialog::OnCancel();
}

void CMemEditDlg::restoreSavedState()
{
    m_state->edit->clearHistory();
    // An edit still open in a grid is dropped first: committed later, when the window goes,
    // it would land on the restored content.
    for (const PortView& view : kPortViews)
        (this->*view.grid)->TransferCurrentCell(FALSE, kLayoutFlags);
    *m_config = m_savedConfig;
    *m_converter = m_savedConverter;
}

// Colours, menu, help

HBRUSH CMemEditDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd->GetDlgCtrlID() == IDC_STATIC_CASC_WARN)
        pDC->SetTextColor(RGB(255, 0, 0));
    return brush;
}

void CMemEditDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (!bSysMenu)
        m_state->radix->checkMenu(*pPopupMenu);
}

void CMemEditDlg::OnBnClickedButtonHelp()
{
    WhlpDoHelp(kHelpBook, kHelpTopic);
}

LRESULT CMemEditDlg::OnCommandHelp(WPARAM, LPARAM)
{
    WhlpDoHelp(kHelpBook, kHelpTopic);
    return TRUE;
}

// Radixes and field widths

CMemEditDlg::NumFormat CMemEditDlg::comboIdxToNumFormat(std::uint32_t position)
{
    return RadixTable::formatAt(position);
}

std::uint32_t CMemEditDlg::numFormatToComboIdx(NumFormat format)
{
    return RadixTable::positionOf(format);
}

const std::string& CMemEditDlg::numFormatToRadixName(NumFormat format)
{
    return RadixTable::nameOf(format);
}

void CMemEditDlg::Setup_radixCombos()
{
    m_state->radix->restart();
}

void CMemEditDlg::setAddressRadix(NumFormat format)
{
    m_state->radix->setAddress(format);
}

void CMemEditDlg::setDataRadix(NumFormat format)
{
    m_state->radix->setData(format, memoryOf(getActiveMemory()).getDataWidth());
}

void CMemEditDlg::OnCbnSelchangeDropAddressNmode()
{
    setAddressRadix(m_state->radix->chosen(RadixCommands::Kind::ADDRESS));
}

void CMemEditDlg::OnCbnSelchangeComboDataNmode()
{
    setDataRadix(m_state->radix->chosen(RadixCommands::Kind::DATA));
}

void CMemEditDlg::OnAddressHexadecimal()
{
    setAddressRadix(NumGeneral::HEXADECIMAL);
}

void CMemEditDlg::OnAddressBinary()
{
    setAddressRadix(NumGeneral::BINARY);
}

void CMemEditDlg::OnAddressDecimal()
{
    setAddressRadix(NumGeneral::DECIMAL);
}

void CMemEditDlg::OnDataHexadecimal()
{
    setDataRadix(NumGeneral::HEXADECIMAL);
}

void CMemEditDlg::OnDataBinary()
{
    setDataRadix(NumGeneral::BINARY);
}

void CMemEditDlg::OnDataDecimal()
{
    setDataRadix(NumGeneral::DECIMAL);
}

std::uint32_t CMemEditDlg::getMaxDataFieldWidth(MemoryPort port) const
{
    return dataCodec(port).fieldWidth();
}

WordCodec CMemEditDlg::dataCodec(MemoryPort port) const
{
    return WordCodec(m_config->dataFormat, memoryOf(port).getDataWidth());
}

std::uint32_t CMemEditDlg::getMaxAddressFieldWidth(MemoryPort port) const
{
    return std::uint32_t(AddressText::of(memoryOf(port).getDataDepth() - 1, m_config->addressFormat).size());
}

// RAM configuration

void CMemEditDlg::DtoU_configEdit(const ConfigField& field)
{
    m_state->ramConfig->show(std::size_t(&field - kConfigFields));
}

void CMemEditDlg::DtoU_editWriteDepth()
{
    DtoU_configEdit(kConfigFields[0]);
}

void CMemEditDlg::DtoU_editWriteWidth()
{
    DtoU_configEdit(kConfigFields[1]);
}

void CMemEditDlg::DtoU_editReadDepth()
{
    DtoU_configEdit(kConfigFields[2]);
}

void CMemEditDlg::DtoU_editReadWidth()
{
    DtoU_configEdit(kConfigFields[3]);
}

std::uint32_t CMemEditDlg::UtoD_ulongEdit(const CEdit& edit, unsigned short base)
{
    return RamConfigurationCommands::readNumber(edit, base);
}

std::uint32_t CMemEditDlg::UtoD_dataDepthEdit(const CEdit& edit) const
{
    return RamConfigurationCommands::readDepth(edit);
}

std::uint32_t CMemEditDlg::UtoD_dataWidthEdit(const CEdit& edit) const
{
    return RamConfigurationCommands::readWidth(edit);
}

std::uint32_t CMemEditDlg::UtoD_configEdit(const ConfigField& field) const
{
    return m_state->ramConfig->read(std::size_t(&field - kConfigFields));
}

CMemEditDlg::ExchangeStat CMemEditDlg::UtoD_cascadeConfig()
{
    return m_state->ramConfig->handOver() ? EXCHANGE_DONE : EXCHANGE_REFUSED;
}

std::vector<CString> CMemEditDlg::configTexts() const
{
    return m_state->ramConfig->texts();
}

void CMemEditDlg::OnBnClickedButtonApply()
{
    m_state->ramConfig->apply();
}

CRetAbleEdit::HandlerStat CMemEditDlg::OnEnterInGroupRamConfig()
{
    OnBnClickedButtonApply();
    return CRetAbleEdit::HANDLER_DONE;
}

void CMemEditDlg::OnEnKillfocusGroupCascadeConfig()
{
    // The focus leaves the group as the window hides: after Cancel's restore or OK, nothing
    // may change the converter.
    if (!m_state->okCancel->ending())
        m_state->ramConfig->focusLeft();
}

void CMemEditDlg::OnEnChangeEditWriteDepth()
{
    updateCascWarn();
}

void CMemEditDlg::OnEnChangeEditWriteWidth()
{
    updateCascWarn();
}

void CMemEditDlg::OnEnChangeEditReadDepth()
{
    updateCascWarn();
}

void CMemEditDlg::OnEnChangeEditReadWidth()
{
    updateCascWarn();
}

void CMemEditDlg::updateCascWarn()
{
    m_state->ramConfig->updateWarning();
}

// Default data value and reset

void CMemEditDlg::Setup_editDefaultData(MemoryPort port)
{
    m_state->defaults->setUp(port, getActiveMemory());
}

void CMemEditDlg::Setup_defaultDataEdits()
{
    m_state->defaults->setUpAll(getActiveMemory());
}

void CMemEditDlg::DtoU_editDefaultData(MemoryPort port)
{
    m_state->defaults->show(port);
}

CMemEditDlg::ExchangeStat CMemEditDlg::UtoD_editDefaultData(MemoryPort port)
{
    return m_state->defaults->handOver(port) ? EXCHANGE_DONE : EXCHANGE_REFUSED;
}

void CMemEditDlg::onDefaultDataChanged(MemoryPort port)
{
    m_state->defaults->typed(port);
}

void CMemEditDlg::OnEnChangeEditDefaultDataWrite()
{
    onDefaultDataChanged(CascadeConverter::WRITE_PORT);
}

void CMemEditDlg::OnEnChangeEditDefaultDataRead()
{
    onDefaultDataChanged(CascadeConverter::READ_PORT);
}

void CMemEditDlg::OnEnKillfocusEditDefaultData()
{
    m_state->defaults->focusLeft();
}

void CMemEditDlg::OnBnClickedButtonApplyDDV()
{
    m_state->defaults->apply(getActiveMemory());
}

CRetAbleEdit::HandlerStat CMemEditDlg::OnEnterDefaultData()
{
    OnBnClickedButtonApplyDDV();
    return CRetAbleEdit::HANDLER_DONE;
}

void CMemEditDlg::OnFileReset()
{
    m_state->edit->reset(CascadeConverter::READ_PORT);
    DtoU_updateAll();
    showEditNote(EditStatusText::reset());
}

CMemEditDlg::ExchangeStat CMemEditDlg::DtoU_updateAll()
{
    DtoU_comboFamily();
    m_state->ramConfig->showAll();
    Setup_defaultDataEdits();
    m_state->defaults->showAll();
    DtoU_editGotoAddress();
    forEachPort(&CMemEditDlg::Setup_gridHexEditor);
    DtoU_editView();
    return EXCHANGE_DONE;
}

// Go to address

void CMemEditDlg::UtoD_editGoToAddress()
{
    m_state->goTo->read(memoryOf(m_activePort).getDataDepth());
}

void CMemEditDlg::DtoU_editGotoAddress()
{
    m_state->goTo->show(memoryOf(m_activePort).getDataDepth());
}

void CMemEditDlg::OnBnClickedButtonGo()
{
    m_state->goTo->go(*getActiveGrid(), memoryOf(m_activePort).getDataDepth());
}

void CMemEditDlg::OnEnKillfocusEditGotoAddress()
{
    UtoD_editGoToAddress();
}

CRetAbleEdit::HandlerStat CMemEditDlg::OnEnterGotoAddress()
{
    OnBnClickedButtonGo();
    return CRetAbleEdit::HANDLER_DONE;
}

// Grid layout

void CMemEditDlg::Setup_gridHexEditor(MemoryPort port)
{
    m_state->layout->setUp(*getMemoryGrid(port), getMaxDataFieldWidth(port), m_config->addressFormat,
                           m_config->dataFormat);
}

void CMemEditDlg::Setup_colWidths(MemoryPort port)
{
    m_state->layout->fitColumns(*getMemoryGrid(port));
}

void CMemEditDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The data heading has grown with the window: so does the data column.
    forEachPort(&CMemEditDlg::Setup_colWidths);
}

void CMemEditDlg::Setup_colData(MemoryPort port)
{
    m_state->layout->limitData(*getMemoryGrid(port), getMaxDataFieldWidth(port));
}

// Edit commands, status line, word inspector

void CMemEditDlg::Setup_editCommands()
{
    m_state->edit->attachMenu(m_state->menu);
    m_state->files->attachMenu(m_state->menu, [this] { return m_activePort; });
    updateEditCommands();
}

void CMemEditDlg::DtoU_editView()
{
    DtoU_editStatus();
    DtoU_inspector();
    updateEditCommands();
}

void CMemEditDlg::DtoU_editStatus()
{
    m_state->status->showPlace(*getActiveGrid(), m_config->addressFormat);
}

void CMemEditDlg::DtoU_inspector()
{
    m_state->inspector->show(m_activePort, *getActiveGrid(), memoryOf(m_activePort));
}

void CMemEditDlg::updateEditCommands()
{
    m_state->edit->updateEnabled(editTarget());
}

void CMemEditDlg::showEditNote(const std::string& text)
{
    m_state->status->showNote(text);
}

EditTarget CMemEditDlg::editTarget() const
{
    return {m_activePort, getActiveGrid(), dataCodec(m_activePort), m_config->addressFormat};
}

void CMemEditDlg::showStep(const ContentChangeCommand& step, bool undone)
{
    if (step.port() != m_activePort)
        switchToPort(step.port());
    for (const PortView& view : kPortViews) {
        if (EditCommands::changesDefault(step.kind()))
            DtoU_editDefaultData(view.port);
        getMemoryGrid(view.port)->Redraw(kLayoutFlags, TRUE);
    }
    m_state->edit->showStep(editTarget(), step, undone);
}

void CMemEditDlg::OnEditCopy()
{
    m_state->edit->copy(editTarget());
}

void CMemEditDlg::OnEditPaste()
{
    m_state->edit->paste(editTarget());
}

void CMemEditDlg::OnEditFill()
{
    m_state->edit->fill(editTarget());
}

void CMemEditDlg::OnEditClear()
{
    m_state->edit->clear(editTarget());
}

void CMemEditDlg::OnEditFind()
{
    m_state->edit->find(editTarget());
}

void CMemEditDlg::OnEditFindNext()
{
    m_state->edit->findAgain(editTarget(), true);
}

void CMemEditDlg::OnEditFindPrevious()
{
    m_state->edit->findAgain(editTarget(), false);
}

void CMemEditDlg::OnEditSelectAll()
{
    m_state->edit->selectAll(editTarget());
}

// Content files

void CMemEditDlg::OnBnClickedButtonImport()
{
    importMemoryContent(getActiveMemory());
}

void CMemEditDlg::OnImportmemorycontentThroughwriteport()
{
    importMemoryContent(CascadeConverter::WRITE_PORT);
}

void CMemEditDlg::OnImportmemorycontentThroughreadport()
{
    importMemoryContent(CascadeConverter::READ_PORT);
}

void CMemEditDlg::OnExportmemorycontentThroughwriteport()
{
    exportMemoryContent(CascadeConverter::WRITE_PORT);
}

void CMemEditDlg::OnExportmemorycontentThroughreadport()
{
    exportMemoryContent(CascadeConverter::READ_PORT);
}

void CMemEditDlg::importMemoryContent(MemoryPort port)
{
    if (m_state->files->importContent(port) != ContentFileCommands::Outcome::DONE)
        return;
    getActiveGrid()->Redraw(GX_UPDATENOW, TRUE);
    DtoU_inspector();
    showEditNote(EditStatusText::imported(m_state->files->lastImportName(), port));
    RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMemEditDlg::exportMemoryContent(MemoryPort port)
{
    m_state->files->exportContent(port);
}

} // namespace ZoziriEditor
