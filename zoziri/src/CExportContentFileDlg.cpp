#include "CExportContentFileDlg.h"

#include "StdText.h"

#include "ExportFileListing.h"
#include "LocalFileName.h"
#include "ZoziriMessages.h"
#include "ZoziriResources.h"

#include "CDataExchange.h"

#include "ContentFileFormats.h"
#include "KelfaBrowseDirectory.h"
#include "MdbMessages.h"
#include "NumGeneral.h"
#include "SysPaths.h"

#include <stdexcept>
#include <vector>

namespace ZoziriEditor {

namespace {

using CascadeConverter = OrvaneCascade::CascadeConverter;

// The File Type box lists the formats of liborvane's table that are exported, in its order.
std::vector<const OrvaneCascade::ContentFileFormat*> exportFileFormats()
{
    std::vector<const OrvaneCascade::ContentFileFormat*> formats;
    for (const OrvaneCascade::ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        if (!row.exportType.empty())
            formats.push_back(&row);
    return formats;
}

constexpr char kBrowseCaption[] = "Select export folder";
constexpr char kMaxBaseText[] = "FFFFFFFF";
// The button reads "...": a screen reader says what it does.
constexpr char kBrowseName[] = "Browse for export folder";
constexpr char kSpecifiedDirectory[] = "specified directory";

} // namespace

constexpr mfc::MessageMapEntry<CExportContentFileDlg> CExportContentFileDlg::messageMap[] = {
    {IDC_EDIT_FILE_PREFIX, EN_CHANGE, &CExportContentFileDlg::OnEnChangeEditFilePrefix},
    {IDC_EDIT_EXPORT_LOCATION, EN_CHANGE, &CExportContentFileDlg::OnEnChangeEditExportLocation},
    {IDC_BUTTON_BROWSE, BN_CLICKED, &CExportContentFileDlg::OnBnClickedButtonBrowse},
    {IDC_BUTTON_CANCEL, BN_CLICKED, &CExportContentFileDlg::OnCancel},
    {IDC_BUTTON_EXPORT, BN_CLICKED, &CExportContentFileDlg::OnBnClickedButtonExport},
    {IDC_COMBO_FILE_TYPE, CBN_SELCHANGE, &CExportContentFileDlg::OnCbnSelchangeComboFileType},
    {IDC_EDIT_BASE_ADDRESS, EN_CHANGE, &CExportContentFileDlg::OnEnChangeEditBaseAddress},
};

CExportContentFileDlg::CExportContentFileDlg(const char* title,
                                             CascadeConverter::OutputFileDescriptionStruct* description,
                                             CascadeConverter* converter)
    : CDialog(IDD_EXPORT_CONTENT_DIALOG, nullptr), m_title(title ? title : ""), m_baseAddressEdit(kMaxBaseText, 16),
      m_converter(converter), m_description(description)
{
}

void CExportContentFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EDIT_FILE_PREFIX, m_filePrefixEdit);
    DDX_Control(pDX, IDC_COMBO_FILE_TYPE, m_fileTypeCombo);
    DDX_Control(pDX, IDC_EDIT_BASE_ADDRESS, m_baseAddressEdit);
    DDX_Control(pDX, IDC_EDIT_EXPORT_LOCATION, m_exportLocationEdit);
    DDX_Control(pDX, IDC_EDIT_OUTPUT_FILES, m_outputFilesEdit);
}

BOOL CExportContentFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(fromStd(m_title));
    GetDlgItem(IDC_BUTTON_BROWSE)->setAccessibleName(QString::fromUtf8(kBrowseName));
    fillFileTypeCombo();
    // Setting the edits' texts runs their change handlers, which complete the description.
    m_shownPrefix = m_description->filePrefix;
    m_filePrefixEdit.SetWindowText(LocalFileName::shown(m_shownPrefix));
    m_fileTypeCombo.SetCurSel(int(fileFormatToComboIdx(m_description->fileFormat)));
    enableBaseAddress();
    m_baseAddressEdit.SetWindowText(fromStd(NumGeneral::uLongToNumString(m_description->baseAddress, 16)));
    showDirectory(m_description->directory);
    updateOutputFiles();
    return TRUE;
}

BOOL CExportContentFileDlg::OnCmdMsg(int id, UINT code)
{
    return mfc::dispatchMessage(*this, messageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

std::size_t CExportContentFileDlg::fileFormatToComboIdx(FileFormat format)
{
    const auto formats = exportFileFormats();
    for (std::size_t index = 0; index < formats.size(); ++index) {
        if (formats[index]->format == format)
            return index;
    }
    throw std::invalid_argument("Unsupported file format encountered!");
}

CExportContentFileDlg::FileFormat CExportContentFileDlg::comboIdxToFileFormat(std::size_t index)
{
    const auto formats = exportFileFormats();
    if (index >= formats.size())
        throw std::invalid_argument("Unknown file format selection index encountered!");
    return formats[index]->format;
}

std::vector<std::string> CExportContentFileDlg::predictedFileNames(const CascadeConverter& converter,
                                                                  const CascadeConverter::OutputFileDescriptionStruct& description)
{
    std::vector<CascadeConverter::FileContentDescriptionStruct> files;
    converter.predictOutputFiles(description, &files);
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.fileName);
    return names;
}

void CExportContentFileDlg::fillFileTypeCombo()
{
    for (const OrvaneCascade::ContentFileFormat* row : exportFileFormats())
        m_fileTypeCombo.AddString(fromStd(std::string(row->exportType)));
    m_fileTypeCombo.SetCurSel(0);
}

void CExportContentFileDlg::OnEnChangeEditFilePrefix()
{
    m_description->filePrefix = LocalFileName::fromText(m_filePrefixEdit.GetWindowText(), m_shownPrefix);
    updateOutputFiles();
}

void CExportContentFileDlg::OnEnChangeEditExportLocation()
{
    // The separator goes into the description only; the box keeps what the user typed.
    m_description->directory = LocalFileName::fromText(m_exportLocationEdit.GetWindowText(), m_shownDirectory);
    const char separator = SysGetDirChar();
    if (!m_description->directory.empty() && m_description->directory.back() != separator)
        m_description->directory += separator;
    updateOutputFiles();
}

void CExportContentFileDlg::OnCbnSelchangeComboFileType()
{
    // A list without a selection reports CB_ERR, which the table refuses as any other stray index.
    const FileFormat format = comboIdxToFileFormat(std::size_t(m_fileTypeCombo.GetCurSel()));
    m_description->fileFormat = format;
    m_description->fileExtension = CascadeConverter::getFileExtensionString(format);
    enableBaseAddress();
    updateOutputFiles();
}

void CExportContentFileDlg::enableBaseAddress()
{
    // The address is kept for a format that has one again; one without writes none.
    const bool has = OrvaneCascade::findContentFileFormat(m_description->fileFormat)->hasBaseAddress;
    GetDlgItem(IDC_STATIC_BASE_ADDRESS)->setEnabled(has);
    m_baseAddressEdit.EnableWindow(has);
}

void CExportContentFileDlg::OnEnChangeEditBaseAddress()
{
    // The edit admits hexadecimal digits up to FFFFFFFF only; empty is 0.
    const std::string text = toStd(m_baseAddressEdit.GetWindowText());
    m_description->baseAddress = text.empty() ? 0 : NumGeneral::numStringToULong(text, 16);
    updateOutputFiles();
}

void CExportContentFileDlg::OnBnClickedButtonBrowse()
{
    std::string folder = m_description->directory;
    KelfaBrowseDirectory(kBrowseCaption, folder, GetSafeHwnd());
    showDirectory(folder);
}

void CExportContentFileDlg::showDirectory(const std::string& directory)
{
    // Set first: the change handler reads the box against it.
    m_shownDirectory = directory;
    m_exportLocationEdit.SetWindowText(LocalFileName::shown(directory));
}

void CExportContentFileDlg::updateOutputFiles()
{
    CascadeConverter::OutputFileDescriptionStruct bare = *m_description;
    bare.directory.clear();
    // A prefix that names no file in the folder previews no file to write.
    const std::vector<std::string> names =
        isFilePrefixUsable(bare.filePrefix) ? predictedFileNames(*m_converter, bare) : std::vector<std::string>();
    m_outputFilesEdit.SetWindowText(fromStd(outputFilesPreview(names)));
}

void CExportContentFileDlg::OnBnClickedButtonExport()
{
    if (!isFilePrefixUsable(m_description->filePrefix)) {
        ZoziriMsgBadFilePrefix(GetSafeHwnd(), MdbOK, m_description->filePrefix.c_str());
        m_filePrefixEdit.SetFocus();
        m_filePrefixEdit.SetSel(0, -1);
        return;
    }
    const std::vector<std::string> names = predictedFileNames(*m_converter, *m_description);

    SysStatRecord location;
    if (SysPathStat(m_description->directory.c_str(), &location) != SysSTAT_EXISTS ||
        !(location.attributes & SysATTR_DIRECTORY)) {
        ZoziriMsgUnableToFind(GetSafeHwnd(), MdbOK, kSpecifiedDirectory);
        // The folder is what must change: the user types over it at once.
        GotoDlgCtrl(&m_exportLocationEdit);
        return;
    }

    const ExistingOutputFiles existing = findExistingOutputFiles(names);
    if (!existing.directories.empty()) {
        ZoziriMsgFilesAreDirs(GetSafeHwnd(), MdbOK, int(existing.directories.size()),
                              fileListing(existing.directories).c_str());
        return;
    }
    if (!existing.files.empty() &&
        ZoziriMsgConfirmOverwrite(GetSafeHwnd(), MdbNO, int(existing.files.size()),
                                  fileListing(existing.files).c_str()) == MdbNO)
        return;
    OnOK();
}

} // namespace ZoziriEditor
