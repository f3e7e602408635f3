#include "ContentFileCommands.h"

#include "CExportContentFileDlg.h"
#include "CGridHexEditor.h"
#include "CImportContentFileDlg.h"
#include "ContentChangeCommand.h"
#include "ContentFileProgress.h"
#include "ContentHistory.h"
#include "LocalFileName.h"
#include "ZoziriMessages.h"

#include "CMenu.h"
#include "CWnd.h"
#include "ZoziriResources.h"

#include "DefSettings.h"
#include "MdbMessages.h"
#include "SysPaths.h"

#include <QFileInfo>

#include "ContentFileFormats.h"
#include "ContentFileOutput.h"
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
    const char* compareTitle;
};
constexpr ContentFileTitles kContentFileTitles[] = {
    {CascadeConverter::WRITE_PORT, "Import Memory Content - Write Port View", "Export Memory Content - Write Port View",
     "Compare with File - Write Port View"},
    {CascadeConverter::READ_PORT, "Import Memory Content - Read Port View", "Export Memory Content - Read Port View",
     "Compare with File - Read Port View"},
};

// What a screen reader hears after the value of a word that differs from the file.
constexpr char kDiffersNote[] = "differs";

// The File menu's items that act on a comparison.
constexpr int kComparisonItems[] = {ID_FILE_NEXT_DIFFERENCE, ID_FILE_PREVIOUS_DIFFERENCE, ID_FILE_TAKE_FROM_FILE,
                                    ID_FILE_END_COMPARISON};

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

// "0x" and eight upper-case hexadecimal digits, as a linker map shows an address.
std::string hexAddressText(std::uint64_t address)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(OrvaneUtils::UnlimitedVoid(std::uint32_t(address), 32), NumGeneral::HEXADECIMAL, text);
    return "0x" + text;
}

// The highest base from which every byte of the port still has an address in a file.
std::uint32_t highestExportBase(const OrvaneMemory::MemoryInterface& memory)
{
    constexpr std::uint64_t kHighestFileAddress = 0xFFFFFFFF;
    const std::uint64_t bytes = std::uint64_t{memory.getDataDepth()} * ((memory.getDataWidth() + 7) / 8);
    return std::uint32_t(kHighestFileAddress + 1 - bytes);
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
    m_historyChanges = QObject::connect(&m_history, &ContentHistory::changed,
                                        [this](const ContentChangeCommand& change) { memoryChanged(change); });
}

// The grids' markers call back into the commands: the editor frees its grids first.
ContentFileCommands::~ContentFileCommands()
{
    QObject::disconnect(m_historyChanges);
    for (const QMetaObject::Connection& item : m_menuItems)
        QObject::disconnect(item);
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
        if (status == CascadeConverter::FILE_SUCCESS)
            return Outcome::DONE;
        const FileStatusInfo refusal = CascadeConverter::getLastFileStatus();
        if (!askToRetry(port, refusal))
            return Outcome::REFUSED;
    }
}

std::string ContentFileCommands::lastImportName() const
{
    return QFileInfo(LocalFileName::shown(m_lastImport.fileName)).fileName().toStdString();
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
    // A file read whole may still surely be in another format, which its content cannot tell.
    if (askToReadAs(CascadeConverter::getLastFileStatus().likelyFormat, {}) == Answer::RETRY)
        return readStaged(port, shownName);
    // Assignment keeps the port objects that the grids show.
    const std::uint32_t last = m_converter.getMemory(port).getDataDepth() - 1;
    OrvaneCascade::ContentSnapshot before =
        ContentChangeCommand::takeBefore(m_converter, port, ContentChangeCommand::IMPORT, 0, last);
    m_converter = staged;
    auto step = std::make_unique<ContentChangeCommand>(m_converter, port, ContentChangeCommand::IMPORT, 0, last,
                                                       std::move(before));
    // The next export goes where the content came from: an undone import's base goes with it.
    std::uint32_t& base = m_importBase.at(port);
    step->exchangeAlso([&base, other = base]() mutable { std::swap(base, other); });
    base = m_lastImport.baseAddress;
    m_history.push(std::move(step));
    return status;
}

bool ContentFileCommands::askToRetry(MemoryPort port, const FileStatusInfo& refusal)
{
    // The questions a refused read may lead to, in order; the first one asked decides.
    static constexpr Question kRetryQuestions[] = {&ContentFileCommands::offerBase,
                                                   &ContentFileCommands::offerLikelyFormat};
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
    // The file's own first address, and the RAM-sized block's start that it lies in.
    if (ZoziriMsgImportFromBase(m_owner->GetSafeHwnd(), MdbNO, hexAddressText(refusal.spanLowest).c_str(),
                                hexAddressText(*base).c_str(), refusal.text.c_str()) != MdbYES)
        return Answer::DECLINED;
    m_lastImport.baseAddress = *base;
    return Answer::RETRY;
}

ContentFileCommands::Answer ContentFileCommands::offerLikelyFormat(MemoryPort port, const FileStatusInfo& refusal)
{
    return askToReadAs(OrvaneCascade::likelyFormatOfRefused(m_converter, port, m_lastImport), refusal.text);
}

ContentFileCommands::Answer ContentFileCommands::askToReadAs(CascadeConverter::FileFormat likely,
                                                             const std::string& details)
{
    // Only a format the content told may be mistaken: one the user chose is read as chosen.
    const OrvaneCascade::ContentFileFormat* read = OrvaneCascade::findContentFileFormat(m_lastImport.fileFormat);
    if (likely == CascadeConverter::UNKNOWN_FORMAT || !read || !read->recognises)
        return Answer::NOT_ASKED;
    // No by default, as the file's own format is the safer reading.
    const std::string name(OrvaneCascade::findContentFileFormat(likely)->name);
    if (ZoziriMsgImportAsFormat(m_owner->GetSafeHwnd(), MdbNO, name.c_str(), details.empty() ? nullptr : details.c_str())
        != MdbYES)
        return Answer::DECLINED;
    m_lastImport.fileFormat = likely;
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
    if (OrvaneCascade::checkContentFileAddressable(m_converter, port, settings.fileFormat, settings.baseAddress,
                                                   shownName) != CascadeConverter::FILE_SUCCESS) {
        ZoziriMsgBadRangeTexts(m_owner->GetSafeHwnd(), MdbOK, "Base address", hexAddressText(settings.baseAddress).c_str(),
                               hexAddressText(0).c_str(), hexAddressText(highestExportBase(m_converter.getMemory(port))).c_str(),
                               CascadeConverter::getLastFileStatus().text.c_str());
        return false;
    }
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

ContentFileCommands::Outcome ContentFileCommands::compareWithFile(MemoryPort port)
{
    CImportContentFileDlg dialog(titlesOf(port).compareTitle, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                 CImportContentFileDlg::importFilter().c_str(), nullptr);
    if (dialog.DoModal() == IDCANCEL)
        return Outcome::CANCELLED;
    const InputFileDescription input{LocalFileName::fromPath(dialog.GetPathName()), dialog.getFileFormat(), 0};
    auto comparison = std::make_unique<FileComparison>(m_converter);
    int status = CascadeConverter::FILE_SUCCESS;
    // The progress window is gone before a message can show.
    {
        ContentFileProgress progress(m_owner->GetSafeHwnd(), QStringLiteral("Reading %1 ...").arg(dialog.GetPathName()));
        status = comparison->read(input, port, &progress);
    }
    if (status != CascadeConverter::FILE_SUCCESS) {
        const FileStatusInfo& refusal = CascadeConverter::getLastFileStatus();
        importFaultRaiser(refusal.status)(m_owner->GetSafeHwnd(), MdbOK, kSelectedFile, refusal.text.c_str());
        return Outcome::REFUSED;
    }
    m_comparison = std::move(comparison);
    comparisonChanged();
    return Outcome::DONE;
}

void ContentFileCommands::endComparison()
{
    m_comparison.reset();
    comparisonChanged();
}

void ContentFileCommands::attachGrid(MemoryPort port, CGridHexEditor& grid)
{
    m_grids.at(port) = &grid;
    // Row 0 is the headings' row: row r shows the word at r - 1.
    grid.SetCellMarker([this, port](ROWCOL row, ROWCOL col) {
        const FileComparison* comparison = col == 1 && row != 0 ? comparisonThrough(port) : nullptr;
        return comparison && comparison->comparison().runAt(static_cast<std::uint32_t>(row - 1)) ? kDiffersNote : "";
    });
}

void ContentFileCommands::attachMenu(CMenu& menu, std::function<MemoryPort()> shownPort)
{
    m_menu = &menu;
    // A new run of the editor attaches its menu again.
    for (const QMetaObject::Connection& item : m_menuItems)
        QObject::disconnect(item);
    m_menuItems.clear();
    using Command = std::function<void(MemoryPort)>;
    const std::pair<int, Command> items[] = {
        {ID_FILE_COMPARE, [this](MemoryPort port) { compareWithFile(port); }},
        {ID_FILE_NEXT_DIFFERENCE, [this](MemoryPort port) { showNextDifference(port, true); }},
        {ID_FILE_PREVIOUS_DIFFERENCE, [this](MemoryPort port) { showNextDifference(port, false); }},
        {ID_FILE_TAKE_FROM_FILE, [this](MemoryPort port) { takeWordsFromFile(port); }},
        {ID_FILE_END_COMPARISON, [this](MemoryPort) { endComparison(); }},
    };
    for (const auto& [id, command] : items)
        if (QAction* action = menu.findCommand(UINT(id)))
            m_menuItems.push_back(QObject::connect(action, &QAction::triggered,
                                                   [command, shownPort] { command(shownPort()); }));
    updateEnabled();
}

void ContentFileCommands::showNextDifference(MemoryPort port, bool forward)
{
    FileComparison* comparison = comparisonThrough(port);
    CGridHexEditor* grid = m_grids.at(port);
    if (!comparison || !grid)
        return;
    std::uint32_t from = 0;
    // Without a current word, forward starts before the first word and backward after the last.
    if (!grid->getCurrentAddress(from))
        from = forward ? comparison->comparison().depth() - 1 : 0;
    if (const std::optional<std::uint32_t> next = comparison->comparison().nextDifference(from, forward))
        grid->showWord(*next);
}

void ContentFileCommands::takeWordsFromFile(MemoryPort port)
{
    FileComparison* comparison = comparisonThrough(port);
    CGridHexEditor* grid = m_grids.at(port);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!comparison || !grid || !grid->getTargetAddresses(first, last))
        return;
    m_history.push(std::make_unique<ContentChangeCommand>(
        m_converter, port, ContentChangeCommand::FILE_WORDS, first, last, [this, comparison, port, first, last] {
            OrvaneCascade::CascadeRange range(m_converter, port);
            comparison->takeWords(range, first, last);
        }));
    grid->Redraw(GX_UPDATENOW, TRUE);
}

std::string ContentFileCommands::comparisonNote()
{
    const FileComparison* comparison = m_comparison ? comparisonThrough(m_comparison->port()) : nullptr;
    return comparison ? "; " + comparison->statusText() : std::string();
}

std::string ContentFileCommands::fileWordNote(MemoryPort port, std::uint32_t address,
                                              std::string (*text)(const OrvaneUtils::UnlimitedVoid&))
{
    const FileComparison* comparison = comparisonThrough(port);
    if (!comparison || !comparison->comparison().runAt(address))
        return {};
    const std::optional<OrvaneUtils::UnlimitedVoid> word = comparison->fileWord(address);
    return "  (file: " + (word ? text(*word) : std::string("not written")) + ")";
}

FileComparison* ContentFileCommands::comparisonThrough(MemoryPort port)
{
    if (!m_comparison)
        return nullptr;
    if (!m_comparison->fitsMemory()) {
        m_comparison.reset();
        return nullptr;
    }
    if (m_comparison->port() != port)
        m_comparison->showPort(port);
    return m_comparison.get();
}

void ContentFileCommands::memoryChanged(const ContentChangeCommand& change)
{
    if (!m_comparison)
        return;
    if (FileComparison* comparison = comparisonThrough(m_comparison->port()))
        comparison->memoryChanged(change.port(), change.first(), change.last());
    comparisonChanged();
}

void ContentFileCommands::comparisonChanged()
{
    for (CGridHexEditor* grid : m_grids)
        if (grid)
            grid->viewport()->update();
    updateEnabled();
    if (m_comparisonChanged)
        m_comparisonChanged();
}

void ContentFileCommands::updateEnabled()
{
    if (!m_menu)
        return;
    for (const int id : kComparisonItems)
        if (QAction* action = m_menu->findCommand(UINT(id)))
            action->setEnabled(comparing());
}

} // namespace ZoziriEditor
