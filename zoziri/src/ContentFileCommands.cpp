#include "ContentFileCommands.h"

#include "CExportContentFileDlg.h"
#include "CImportContentFileDlg.h"
#include "ContentChangeCommand.h"
#include "ContentFileProgress.h"
#include "ContentHistory.h"
#include "LocalFileName.h"
#include "ZoziriMessages.h"

#include "CWnd.h"

#include "DefSettings.h"
#include "MdbMessages.h"
#include "SysPaths.h"

#include "ContentFileSummary.h"
#include "OrvaneUtils.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ZoziriEditor {

namespace {

using CascadeConverter = ContentFileCommands::CascadeConverter;

constexpr int kSettingBufferSize = 4096;
constexpr int kPrefixBufferSize = 1024;
constexpr char kRootDirectory[] = "/";
constexpr char kDefaultFilePrefix[] = "file";

struct ContentFileTitles {
    CascadeConverter::MemoryPort port;
    const char* importTitle;
    const char* exportTitle;
};
constexpr ContentFileTitles kContentFileTitles[] = {
    {CascadeConverter::WRITE_PORT, "Import Memory Content - Write Port View", "Export Memory Content - Write Port View"},
    {CascadeConverter::READ_PORT, "Import Memory Content - Read Port View", "Export Memory Content - Read Port View"},
};

const ContentFileTitles& titlesOf(CascadeConverter::MemoryPort port)
{
    for (const ContentFileTitles& titles : kContentFileTitles) {
        if (titles.port == port)
            return titles;
    }
    throw std::invalid_argument("EXCEPTION: Unknown memory port encountered!");
}

constexpr char kSelectedFile[] = "selected file";

// What the user is told of a file that the library refused to read; any fault not listed
// is one of reading the file at all.
using FileFaultRaiser = int (*)(HWND, int, const char*, const char*);
struct ImportFault {
    int status;
    FileFaultRaiser raise;
};
constexpr ImportFault kImportFaults[] = {
    {CascadeConverter::FILE_BEYOND_MEMORY, ZoziriMsgTooLarge},
    {CascadeConverter::FILE_WORD_TOO_WIDE, ZoziriMsgTooLarge},
    {CascadeConverter::FILE_MALFORMED, ZoziriMsgUnknownFormat},
    {CascadeConverter::FILE_UNKNOWN_FORMAT, ZoziriMsgUnknownFormat},
};

FileFaultRaiser importFaultRaiser(int status)
{
    for (const ImportFault& fault : kImportFaults) {
        if (fault.status == status)
            return fault.raise;
    }
    return ZoziriMsgUnableToOpen;
}

// Eight upper-case hexadecimal digits, as a linker map shows an address.
std::string hexAddressText(std::uint32_t address)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(OrvaneUtils::UnlimitedVoid(address, 32), NumGeneral::HEXADECIMAL, text);
    return text;
}

// Where exports go first: the design folder, else the working folder, else the root.
std::string startDirectory()
{
    char buffer[kSettingBufferSize];
    std::string directory(kRootDirectory);
    if (DefGetStrFL("DESDIR", buffer, kSettingBufferSize, __FILE_NAME__, __LINE__) == 0 ||
        CwdirGetCurrentDirectory(buffer, kSettingBufferSize) == 0)
        directory = SysGetQualifiedPath(buffer);
    if (!directory.empty() && directory.back() == '.')
        directory.pop_back();
    return directory;
}

} // namespace

ContentFileCommands::ContentFileCommands(CascadeConverter& converter, ContentHistory& history,
                                         InputFileDescription& lastImport, OutputFileDescription& exportSettings,
                                         CWnd* owner)
    : m_converter(converter), m_history(history), m_lastImport(lastImport), m_exportSettings(exportSettings),
      m_owner(owner)
{
}

void ContentFileCommands::setExportDefaults()
{
    m_exportSettings.directory = startDirectory();
    char prefix[kPrefixBufferSize];
    m_exportSettings.filePrefix =
        DefGetStrFL("DESIGN", prefix, kPrefixBufferSize, __FILE_NAME__, __LINE__) == 0 ? prefix : kDefaultFilePrefix;
    m_exportSettings.fileFormat = CascadeConverter::INTEL_HEX;
    m_exportSettings.fileExtension = CascadeConverter::getFileExtensionString(CascadeConverter::INTEL_HEX);
}

ContentFileCommands::Outcome ContentFileCommands::importContent(MemoryPort port)
{
    CImportContentFileDlg dialog(titlesOf(port).importTitle, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                 CImportContentFileDlg::importFilter().c_str(), nullptr);
    if (dialog.DoModal() == IDCANCEL)
        return Outcome::CANCELLED;
    m_lastImport.fileName = LocalFileName::fromPath(dialog.GetPathName());
    m_lastImport.fileFormat = dialog.getFileFormat();
    m_lastImport.baseAddress = 0;
    for (;;) {
        const int status = readStaged(port, dialog.GetPathName());
        if (status == CascadeConverter::FILE_SUCCESS) {
            m_importBase.at(port) = m_lastImport.baseAddress;
            return Outcome::DONE;
        }
        const FileStatusInfo refusal = CascadeConverter::getLastFileStatus();
        if (!askToRetry(port, refusal))
            return Outcome::REFUSED;
    }
}

int ContentFileCommands::readStaged(MemoryPort port, const QString& shownName)
{
    CascadeConverter staged(m_converter);
    staged.getMemory(port).eraseAllData();
    int status = CascadeConverter::FILE_SUCCESS;
    // The progress window is gone before a message can show.
    {
        ContentFileProgress progress(m_owner->GetSafeHwnd(), QStringLiteral("Reading %1 ...").arg(shownName));
        status = staged.readAll(m_lastImport, port, &progress);
    }
    if (status != CascadeConverter::FILE_SUCCESS)
        return status;
    // Assignment keeps the port objects that the grids show.
    const std::uint32_t last = m_converter.getMemory(port).getDataDepth() - 1;
    OrvaneCascade::ContentSnapshot before =
        ContentChangeCommand::takeBefore(m_converter, port, ContentChangeCommand::IMPORT, 0, last);
    m_converter = staged;
    m_history.push(std::make_unique<ContentChangeCommand>(m_converter, port, ContentChangeCommand::IMPORT, 0, last,
                                                          std::move(before)));
    return status;
}

bool ContentFileCommands::askToRetry(MemoryPort port, const FileStatusInfo& refusal)
{
    // The questions a refused read may lead to, in order; the first one asked decides.
    static constexpr Question kRetryQuestions[] = {&ContentFileCommands::offerBase};
    for (const Question question : kRetryQuestions) {
        switch ((this->*question)(port, refusal)) {
        case Answer::NOT_ASKED:
            continue;
        case Answer::DECLINED:
            return false;
        case Answer::RETRY:
            return true;
        }
    }
    importFaultRaiser(refusal.status)(m_owner->GetSafeHwnd(), MdbOK, kSelectedFile, refusal.text.c_str());
    return false;
}

// A file that lies beyond the memory only because it was linked elsewhere is read again from
// the base the user takes; the refused read told the span of its data.
ContentFileCommands::Answer ContentFileCommands::offerBase(MemoryPort port, const FileStatusInfo& refusal)
{
    const std::optional<std::uint32_t> base = OrvaneCascade::offeredImportBase(refusal, m_converter.getMemory(port));
    if (!base)
        return Answer::NOT_ASKED;
    // No by default: Return alone does not put the data at other addresses than the file's.
    if (ZoziriMsgImportFromBase(m_owner->GetSafeHwnd(), MdbNO, hexAddressText(*base).c_str(), refusal.text.c_str()) !=
        MdbYES)
        return Answer::DECLINED;
    m_lastImport.baseAddress = *base;
    return Answer::RETRY;
}

ContentFileCommands::Outcome ContentFileCommands::exportContent(MemoryPort port)
{
    OutputFileDescription settings = m_exportSettings;
    // A file imported from a base goes back to the addresses it came from.
    settings.baseAddress = m_importBase.at(port);
    do {
        CExportContentFileDlg dialog(titlesOf(port).exportTitle, &settings, &m_converter);
        if (dialog.DoModal() != IDOK)
            return Outcome::CANCELLED;
    } while (!writeExport(settings, port));
    m_exportSettings.directory = settings.directory;
    m_exportSettings.filePrefix = settings.filePrefix;
    m_exportSettings.fileExtension = settings.fileExtension;
    m_exportSettings.fileFormat = settings.fileFormat;
    return Outcome::DONE;
}

bool ContentFileCommands::writeExport(const OutputFileDescription& settings, MemoryPort port)
{
    const std::vector<std::string> names = CExportContentFileDlg::predictedFileNames(m_converter, settings);
    const std::string shownName = names.empty() ? settings.filePrefix : names.front();
    int status = CascadeConverter::FILE_SUCCESS;
    {
        ContentFileProgress progress(m_owner->GetSafeHwnd(),
                                     QStringLiteral("Writing %1 ...").arg(QString::fromStdString(shownName)));
        status = m_converter.writeAll(settings, port, &progress);
    }
    if (status == CascadeConverter::FILE_SUCCESS)
        return true;
    ZoziriMsgUnableToOpen(m_owner->GetSafeHwnd(), MdbOK, shownName.c_str(),
                          CascadeConverter::getLastFileStatus().text.c_str());
    return false;
}

} // namespace ZoziriEditor
