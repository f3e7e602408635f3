#include "EditCommand.h"

#include "BatchCommands.h"
#include "FileStamp.h"
#include "StopSignalNotifier.h"
#include "TerminalText.h"

#include "ZoziriMemEditDlg.h"
#include "ZoziriModule.h"
#include "ZoziriResources.h"

#include "ResourceChain.h"

#include "ContentFileOutput.h"
#include "MdbMessages.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTimer>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ZoziriHost {

namespace {

using OrvaneCascade::CascadeConverter;
using ZoziriEditor::CMemEditDlg;

constexpr const char* kProgram = "zoziri-host: ";

// The program's own resources: the application icon the editor shows.
constexpr mfc::IconResource kHostIcons[] = {
    {IDR_MAINFRAME, ":/zoziri-host/zoziri-host.png"},
};
constexpr mfc::ResourceSet kHostResources{{}, {}, {}, kHostIcons};

void registerHostResources()
{
    mfc::registerApplication(mfc::moduleHandleOf(&kHostResources), kHostResources);
}

// The example RAM's sample content: a counting pattern, then a line of text.
void fillExampleContent(CascadeConverter& converter)
{
    OrvaneMemory::MemoryInterface& memory = converter.getMemory(CascadeConverter::WRITE_PORT);
    const unsigned width = memory.getDataWidth();
    constexpr std::uint32_t kPatternWords = 0x100;
    for (std::uint32_t address = 0; address < kPatternWords && address < memory.getDataDepth(); ++address)
        memory[address] = OrvaneUtils::UnlimitedVoid(address, width);
    constexpr std::string_view kText = "zoziri example RAM";
    for (std::uint32_t i = 0; i < kText.size() && kPatternWords + i < memory.getDataDepth(); ++i)
        memory[kPatternWords + i] = OrvaneUtils::UnlimitedVoid(std::uint8_t(kText[i]), width);
}

// Where the edited content goes back to: FILE, in the format it was read in (or, for a new
// or empty file, the one its extension names), and FILE as it was when it was read.
struct ContentFile {
    CascadeConverter::OutputFileDescriptionStruct output;
    bool hasContent = false;
    FileStamp read;
    // The last write back failed, and the edits are in the editor only.
    bool writeFailed = false;
    // FILE's permission bits, for a recovery file; 0 for a new FILE.
    mode_t mode = 0;
    // The start address FILE gave, written back with the content.
    std::optional<CascadeConverter::StartAddress> startAddress;
};

std::nullopt_t cannotOpen(std::ostream& err, const std::string& file, int error)
{
    err << kProgram << terminalText(file) << ": cannot open it: " << std::strerror(error) << '\n';
    return std::nullopt;
}

std::nullopt_t fileFailed(std::ostream& err)
{
    err << kProgram << terminalText(CascadeConverter::getLastFileStatus().text) << '\n';
    return std::nullopt;
}

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A file of blanks only, or of nothing, holds no content to keep.
bool holdsOnlyBlanks(std::istream& in)
{
    for (char c; in.get(c);)
        if (!isBlank(c))
            return false;
    return true;
}

// Throws HostOptions::UsageError for a name that tells no format. Empty, told on err, for a
// FILE that cannot be read or written back: only one that does not exist or holds nothing
// starts empty. Nothing of FILE is read before it is known that it can be written back. The
// content goes back in the format it was read in, at the base it was read from.
std::optional<ContentFile> describeContentFile(const HostOptions& options, std::ostream& err)
{
    const std::string& file = options.file;
    const std::filesystem::path path(file);
    const std::string extension = path.extension().string();
    // Raw binary and a format --input-format names are never told from the content.
    const CascadeConverter::FileFormat named = describeInput(options, file).fileFormat;
    if (extension.size() < 2 && named == CascadeConverter::UNKNOWN_FORMAT)
        throw HostOptions::UsageError(file + " needs an extension naming its format: " + knownExtensions("."));

    ContentFile content;
    content.output.directory = path.has_parent_path() ? path.parent_path().string() + "/" : std::string();
    content.output.filePrefix = path.stem().string();
    content.output.fileExtension = extension.empty() ? std::string() : extension.substr(1);
    content.output.baseAddress = options.baseAddress;
    struct stat status {};
    const bool exists = ::stat(file.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        return cannotOpen(err, file, errno);
    // A FIFO or a device gives its content once and cannot take it back in place of a file.
    if (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        err << kProgram << terminalText(file) << ": cannot edit it: it is not a regular file\n";
        return std::nullopt;
    }
    content.mode = exists ? status.st_mode & 0777 : 0;
    if (OrvaneCascade::checkContentFileWritable(file) != CascadeConverter::FILE_SUCCESS)
        return fileFailed(err);
    content.read = FileStamp::ofContent(file);
    if (content.read.exists) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return cannotOpen(err, file, errno);
        // In a raw image a blank is a byte like any other.
        content.hasContent = named == CascadeConverter::RAW_BINARY ? in.peek() != std::ifstream::traits_type::eof()
                                                                   : !holdsOnlyBlanks(in);
        if (content.hasContent) {
            content.output.fileFormat =
                named != CascadeConverter::UNKNOWN_FORMAT ? named : CascadeConverter::detectFileFormat(in);
            return content;
        }
    }
    content.output.fileFormat = named != CascadeConverter::UNKNOWN_FORMAT ? named : formatOfExtension(file);
    if (content.output.fileFormat == CascadeConverter::UNKNOWN_FORMAT)
        throw HostOptions::UsageError("cannot tell the format of " + file + " from its extension: use "
                                      + knownExtensions("."));
    return content;
}

int fileFailure(std::ostream& err)
{
    fileFailed(err);
    return 1;
}

struct HostMessage {
    const char* identifier;
    int code;
    const char* text;
};

constexpr HostMessage kSaveFailed{"SaveFailed", 1,
                                  "The content could not be written back: %s\n"
                                  "The editor stays open with every edit: press OK to try again, export the content "
                                  "elsewhere from the File menu, or press Cancel to end without saving the edits."};
constexpr HostMessage kLinesIgnored{"LinesAfterEndIgnored", 4,
                                    "%s: line %s and after follow the end record and are not read. OK without a "
                                    "change leaves the file as it is; OK after a change writes it without them."};

constexpr HostMessage kFileChanged{"FileChangedOnDisk", 3, "%s has changed on disk since it was opened. Overwrite it?"};
constexpr HostMessage kFileDeleted{"FileDeletedOnDisk", 5, "%s was deleted since it was opened. Write it again?"};

// The message service's answer: class 1 an error (OK), class 2 a question (Yes or No).
int askUser(const HostMessage& message, std::initializer_list<std::string> arguments, HWND owner, int messageClass,
            int defaultAnswer)
{
    const int set = MdbArgSetInit(static_cast<int>(arguments.size()));
    int index = 0;
    for (const std::string& argument : arguments)
        MdbArgSetString(set, index++, argument.c_str());
    return MdbQuery(owner, set, nullptr, "zoziri-host", message.identifier, messageClass, 0, message.text, message.code,
                    defaultAnswer, 0, 0, 0, "");
}

// A FILE that was read and is gone now.
bool wasDeleted(const std::string& file, const FileStamp& read)
{
    return read.exists && !FileStamp::of(file).exists;
}

// Yes by default: writing a deleted FILE again takes nothing of another program's.
bool writeAgain(const std::string& file, HWND dialog)
{
    return askUser(kFileDeleted, {file}, dialog, 2, MdbYES) == MdbYES;
}

// OK may write FILE back when it is still the file that was read, as it was read, or when
// the user says another program's change may go, or that a FILE deleted meanwhile is written again.
bool mayOverwrite(const std::string& file, const FileStamp& read, HWND dialog)
{
    if (read.stillAt(file))
        return true;
    if (wasDeleted(file, read))
        return writeAgain(file, dialog);
    return askUser(kFileChanged, {file}, dialog, 2, MdbNO) == MdbYES;
}

// OK ends the editor once FILE holds what the editor shows: content that is still as it was
// read leaves FILE as it is (a new FILE is written all the same). A write that fails keeps
// the editor open with every edit, and the user is told why and what can still be done.
bool writeBackOnOk(const std::string& file, ContentFile& content, const CascadeConverter& converter,
                   const CascadeConverter& read, HWND dialog, std::ostream& err)
{
    // Content as it was read needs no write, unless FILE went meanwhile and the user has it again.
    if (content.read.exists && OrvaneCascade::holdSameContent(converter, read)) {
        if (!wasDeleted(file, content.read) || !writeAgain(file, dialog))
            return true;
    } else if (!mayOverwrite(file, content.read, dialog)) {
        return false;
    }
    const FileStamp before = FileStamp::of(file);
    content.writeFailed =
        OrvaneCascade::writeContentFile(converter, content.output, CascadeConverter::WRITE_PORT, content.startAddress)
        != CascadeConverter::FILE_SUCCESS;
    if (!content.writeFailed) {
        before.noteReplacedLinks(file, err);
        return true;
    }
    const std::string failure = CascadeConverter::getLastFileStatus().text;
    err << kProgram << terminalText(failure) << '\n';
    // A write in place that failed part-way changed FILE itself: trying again is no change
    // of another program's.
    content.read = FileStamp::ofContent(file);
    askUser(kSaveFailed, {failure}, dialog, 1, MdbOK);
    return false;
}

// The last resort for edits the editor cannot keep: a file named after FILE, with FILE's
// permissions, in a new folder of the temporary folder that only the user may open, so that
// no name there can be another's. Its path, or none.
std::optional<std::string> writeRecoveryFile(const CascadeConverter& converter, const ContentFile& content)
{
    std::error_code noTemporaryFolder;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemporaryFolder);
    std::string folder = (temporary / "zoziri-recovered-XXXXXX").string();
    if (noTemporaryFolder || !::mkdtemp(folder.data()))
        return std::nullopt;
    CascadeConverter::OutputFileDescriptionStruct recovery = content.output;
    recovery.directory = folder + "/";
    if (OrvaneCascade::writeContentFile(converter, recovery, CascadeConverter::WRITE_PORT, content.startAddress)
        != CascadeConverter::FILE_SUCCESS)
        return std::nullopt;
    const std::string path =
        recovery.directory + recovery.filePrefix + (recovery.fileExtension.empty() ? "" : "." + recovery.fileExtension);
    if (content.mode != 0)
        ::chmod(path.c_str(), content.mode);
    return path;
}

// A stop signal ends the editor, which cannot stay: edits not yet in FILE go to a recovery
// file, and err says where.
void keepEditsOfStoppedEditor(int signal, const std::string& file, const ContentFile& content,
                              const CascadeConverter& converter, const CascadeConverter& read, std::ostream& err)
{
    err << kProgram << "stopped by signal " << signal;
    if (file.empty() || (content.read.exists && !content.writeFailed && OrvaneCascade::holdSameContent(converter, read))) {
        err << '\n';
        return;
    }
    if (const std::optional<std::string> saved = writeRecoveryFile(converter, content))
        err << "; the edits were saved to " << terminalText(*saved) << '\n';
    else
        err << "; the edits could not be saved: " << terminalText(CascadeConverter::getLastFileStatus().text) << '\n';
}

// Lines after the end record are not read: the user hears of it before editing, in the
// editor where the file was opened.
void scheduleIgnoredLinesMessage(CMemEditDlg& dialog, const std::string& file, std::uint64_t line)
{
    if (line == 0)
        return;
    QTimer::singleShot(0, &dialog, [&dialog, file, line] {
        askUser(kLinesIgnored, {file, std::to_string(line)}, &dialog, 1, MdbOK);
    });
}

// Gives the dialog the size asked for once it is shown; it keeps to its smallest size.
void scheduleSize(CMemEditDlg& dialog, HostOptions::WindowSize size)
{
    if (size == HostOptions::WindowSize{})
        return;
    QTimer::singleShot(0, &dialog, [&dialog, size] { dialog.resize(size.width, size.height); });
}

// Renders the dialog once it is shown and ends it; nothing is written.
void scheduleScreenshot(CMemEditDlg& dialog, const std::string& png, int& status, std::ostream& err)
{
    QTimer::singleShot(0, &dialog, [&dialog, png, &status, &err] {
        if (!dialog.grab().save(QFile::decodeName(png.c_str()), "PNG")) {
            err << kProgram << "cannot write the screenshot " << terminalText(png) << '\n';
            status = 1;
        }
        dialog.EndDialog(IDCANCEL);
    });
}

QtMessageHandler qtMessageHandler = nullptr;

// Qt ends the process when it reaches no window system. Here that is a command that cannot
// run, not a crash: the user learns what works instead.
void refuseWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (qtMessageHandler)
            qtMessageHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    std::fprintf(stderr, "%sthe editor needs a display; --screenshot PNG renders it without one\n", kProgram);
    std::_Exit(2);
}

} // namespace

int runEditCommand(const HostOptions& options, int argc, char** argv)
{
    // A screenshot needs no display: it renders off screen unless a platform is named.
    if (!options.screenshot.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessageHandler = qInstallMessageHandler(refuseWithoutDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    // Naming the program gives its settings a place (~/.config/zoziri/zoziri-host.conf), where
    // the editor keeps its window's size. A screenshot shows the window as it first opens and
    // keeps nothing.
    if (options.screenshot.empty()) {
        QCoreApplication::setOrganizationName(QStringLiteral("zoziri"));
        QCoreApplication::setApplicationName(QStringLiteral("zoziri-host"));
    }
    return editContent(options, std::cerr);
}

int editContent(const HostOptions& options, std::ostream& err)
{
    registerHostResources();
    ZoziriInitExtensionDLL();

    CascadeConverter converter = options.makeConverter();
    ContentFile content;
    std::uint64_t ignoredFromLine = 0;
    if (options.file.empty()) {
        fillExampleContent(converter);
    } else {
        const std::optional<ContentFile> described = describeContentFile(options, err);
        if (!described)
            return 1;
        content = *described;
        // The edits must have somewhere to go: refused, as convert refuses it, before anything is read.
        if (OrvaneCascade::checkContentFileAddressable(converter, CascadeConverter::WRITE_PORT, content.output.fileFormat,
                                                       options.baseAddress, options.file)
            != CascadeConverter::FILE_SUCCESS)
            return fileFailure(err);
        const CascadeConverter::InputFileDescriptionStruct input{options.file, content.output.fileFormat,
                                                                 options.baseAddress};
        // Told from the content unless the user named it: only then may another be likely.
        const CascadeConverter::InputFileDescriptionStruct named = describeInput(options, options.file);
        if (content.hasContent && converter.readAll(input, CascadeConverter::WRITE_PORT) != CascadeConverter::FILE_SUCCESS) {
            const int status = fileFailure(err);
            hintOfLikelyFormat(converter, CascadeConverter::WRITE_PORT, named, options.file, err);
            return status;
        }
        ignoredFromLine = CascadeConverter::getLastFileStatus().ignoredFromLine;
        content.startAddress = CascadeConverter::getLastFileStatus().startAddress;
        warnOfIgnoredLines(options.file, err);
        warnOfLikelyFormat(named, options.file, err);
    }
    // What was read: shares its pages with the converter until the editor changes them.
    const CascadeConverter read = converter;

    CMemEditDlg::ConfigStruct config;
    config.addressFormat = options.addressRadix;
    config.dataFormat = options.dataRadix;
    CMemEditDlg dialog(&converter, &config, nullptr);
    if (!options.file.empty())
        dialog.setOkCheck([&] { return writeBackOnOk(options.file, content, converter, read, &dialog, err); });

    // The editor's content is read before the dialog goes: Cancel gives back what it opened with.
    StopSignalNotifier stops;
    int stoppedBy = 0;
    QObject::connect(&stops, &StopSignalNotifier::stopped, &dialog, [&](int signal) {
        stoppedBy = signal;
        keepEditsOfStoppedEditor(signal, options.file, content, converter, read, err);
        dialog.EndDialog(IDCANCEL);
    });

    int status = 0;
    scheduleSize(dialog, options.windowSize);
    if (!options.screenshot.empty())
        scheduleScreenshot(dialog, options.screenshot, status, err);
    else
        scheduleIgnoredLinesMessage(dialog, options.file, ignoredFromLine);
    const INT_PTR result = dialog.DoModal();
    if (result < 0) {
        err << kProgram << "the editor's dialog is not among the module's resources\n";
        return 1;
    }
    if (!options.screenshot.empty())
        return status;
    if (stoppedBy != 0)
        return 1;
    if (result != IDOK && content.writeFailed) {
        err << kProgram << "the edits were not written back\n";
        return 1;
    }
    return 0;
}

} // namespace ZoziriHost
