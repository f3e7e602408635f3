#include "EditCommand.h"

#include "BatchCommands.h"
#include "FileStamp.h"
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
    if (::stat(file.c_str(), &status) != 0 && errno != ENOENT)
        return cannotOpen(err, file, errno);
    if (OrvaneCascade::checkContentFileWritable(file) != CascadeConverter::FILE_SUCCESS)
        return fileFailed(err);
    content.read = FileStamp::of(file);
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

// The places tried in turn for edits that could not go back to FILE: beside it, then in the
// temporary folder, the last under a name short enough for any file system.
std::optional<std::string> writeRecoveryFile(const CascadeConverter& converter,
                                             const CascadeConverter::OutputFileDescriptionStruct& output)
{
    constexpr int kNamesPerPlace = 100;
    std::vector<std::pair<std::string, std::string>> places{{output.directory, output.filePrefix + "-recovered"}};
    std::error_code noTemporaryFolder;
    const std::string temporary = std::filesystem::temp_directory_path(noTemporaryFolder).string() + "/";
    if (!noTemporaryFolder)
        places.insert(places.end(), {{temporary, output.filePrefix + "-recovered"}, {temporary, "zoziri-recovered"}});
    for (const auto& [folder, stem] : places) {
        for (int n = 1; n <= kNamesPerPlace; ++n) {
            const CascadeConverter::OutputFileDescriptionStruct recovery{
                folder, n == 1 ? stem : stem + "-" + std::to_string(n), output.fileExtension, output.fileFormat,
                output.baseAddress};
            const std::string path = recovery.directory + recovery.filePrefix + "." + recovery.fileExtension;
            std::error_code ignored;
            if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found)
                continue;
            if (converter.writeAll(recovery, CascadeConverter::WRITE_PORT) == CascadeConverter::FILE_SUCCESS)
                return path;
            break;
        }
    }
    return std::nullopt;
}

struct HostMessage {
    const char* identifier;
    int code;
    const char* text;
};

constexpr HostMessage kEditsRecovered{"EditsRecovered", 1,
                                      "The content could not be written back: %s\n"
                                      "The edited content was saved to %s."};
constexpr HostMessage kEditsLost{"EditsLost", 2,
                                 "The content could not be written back: %s\n"
                                 "No recovery file could be written: the edits are lost."};

constexpr HostMessage kFileChanged{"FileChangedOnDisk", 3, "%s has changed on disk since it was opened. Overwrite it?"};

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

void tellUser(const HostMessage& message, std::initializer_list<std::string> arguments)
{
    askUser(message, arguments, nullptr, 1, MdbOK);
}

// OK may write FILE back when it is still the file that was read, as it was read, or when
// the user says another program's change may go.
bool mayOverwrite(const std::string& file, const FileStamp& read, HWND dialog)
{
    return FileStamp::of(file).unchangedFrom(read) || askUser(kFileChanged, {file}, dialog, 2, MdbNO) == MdbYES;
}

// The write back after OK failed: the edits are kept in a file of their own, and the user is
// told in a message box and on err.
int keepUnwrittenEdits(const CascadeConverter& converter, const CascadeConverter::OutputFileDescriptionStruct& output,
                       std::ostream& err)
{
    const std::string failure = CascadeConverter::getLastFileStatus().text;
    const std::optional<std::string> saved = writeRecoveryFile(converter, output);
    err << kProgram << terminalText(failure) << '\n';
    if (saved) {
        err << kProgram << "the edited content was saved to " << terminalText(*saved) << '\n';
        tellUser(kEditsRecovered, {failure, *saved});
    } else {
        err << kProgram << "no recovery file could be written: the edits are lost\n";
        tellUser(kEditsLost, {failure});
    }
    return 1;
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
    return editContent(options, std::cerr);
}

int editContent(const HostOptions& options, std::ostream& err)
{
    registerHostResources();
    ZoziriInitExtensionDLL();

    CascadeConverter converter = options.makeConverter();
    ContentFile content;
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
        if (content.hasContent
            && converter.readAll({options.file, content.output.fileFormat, options.baseAddress},
                                 CascadeConverter::WRITE_PORT)
                   != CascadeConverter::FILE_SUCCESS)
            return fileFailure(err);
        warnOfIgnoredLines(options.file, err);
    }

    CMemEditDlg::ConfigStruct config;
    config.addressFormat = options.addressRadix;
    config.dataFormat = options.dataRadix;
    CMemEditDlg dialog(&converter, &config, nullptr);
    if (!options.file.empty())
        dialog.setOkCheck([&] { return mayOverwrite(options.file, content.read, &dialog); });

    int status = 0;
    scheduleSize(dialog, options.windowSize);
    if (!options.screenshot.empty())
        scheduleScreenshot(dialog, options.screenshot, status, err);
    const INT_PTR result = dialog.DoModal();
    if (result < 0) {
        err << kProgram << "the editor's dialog is not among the module's resources\n";
        return 1;
    }
    if (!options.screenshot.empty())
        return status;
    if (result != IDOK || options.file.empty())
        return 0;
    const FileStamp before = FileStamp::of(options.file);
    if (converter.writeAll(content.output, CascadeConverter::WRITE_PORT) != CascadeConverter::FILE_SUCCESS)
        return keepUnwrittenEdits(converter, content.output, err);
    before.noteReplacedLinks(options.file, err);
    return 0;
}

} // namespace ZoziriHost
