#include "EditCommand.h"

#include "BatchCommands.h"

#include "ZoziriMemEditDlg.h"
#include "ZoziriModule.h"
#include "ZoziriResources.h"

#include "ResourceChain.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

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
// file, the one its extension names).
struct ContentFile {
    CascadeConverter::OutputFileDescriptionStruct output;
    bool exists = false;
};

ContentFile describeContentFile(const std::string& file)
{
    const std::filesystem::path path(file);
    const std::string extension = path.extension().string();
    if (extension.size() < 2)
        throw HostOptions::UsageError(file + " needs an extension naming its format: .hex, .s or .mem");

    ContentFile content;
    content.output.directory = path.has_parent_path() ? path.parent_path().string() + "/" : std::string();
    content.output.filePrefix = path.stem().string();
    content.output.fileExtension = extension.substr(1);
    std::ifstream in(file);
    content.exists = bool(in);
    content.output.fileFormat = content.exists ? CascadeConverter::detectFileFormat(in) : formatOfExtension(file);
    if (!content.exists && content.output.fileFormat == CascadeConverter::UNKNOWN_FORMAT)
        throw HostOptions::UsageError("cannot tell the format of " + file
                                      + " from its extension: use .hex, .s or .mem");
    return content;
}

int fileFailure()
{
    std::cerr << kProgram << CascadeConverter::getLastFileStatus().text << '\n';
    return 1;
}

// Renders the dialog once it is shown and ends it; nothing is written.
void scheduleScreenshot(CMemEditDlg& dialog, const std::string& png, int& status)
{
    QTimer::singleShot(0, &dialog, [&dialog, png, &status] {
        if (!dialog.grab().save(QString::fromStdString(png), "PNG")) {
            std::cerr << kProgram << "cannot write the screenshot " << png << '\n';
            status = 1;
        }
        dialog.EndDialog(IDCANCEL);
    });
}

} // namespace

int runEditCommand(const HostOptions& options, int argc, char** argv)
{
    QApplication app(argc, argv);
    registerHostResources();
    ZoziriInitExtensionDLL();

    CascadeConverter converter = options.makeConverter();
    ContentFile content;
    if (options.file.empty()) {
        fillExampleContent(converter);
    } else {
        content = describeContentFile(options.file);
        if (content.exists && converter.readAll({options.file, content.output.fileFormat}, CascadeConverter::WRITE_PORT)
                                  != CascadeConverter::FILE_SUCCESS)
            return fileFailure();
    }

    CMemEditDlg::ConfigStruct config;
    config.addressFormat = options.addressRadix;
    config.dataFormat = options.dataRadix;
    CMemEditDlg dialog(&converter, &config, nullptr);

    int status = 0;
    if (!options.screenshot.empty())
        scheduleScreenshot(dialog, options.screenshot, status);
    const INT_PTR result = dialog.DoModal();
    if (result < 0) {
        std::cerr << kProgram << "the editor's dialog is not among the module's resources\n";
        return 1;
    }
    if (!options.screenshot.empty())
        return status;
    if (result != IDOK || options.file.empty())
        return 0;
    if (converter.writeAll(content.output, CascadeConverter::WRITE_PORT) != CascadeConverter::FILE_SUCCESS)
        return fileFailure();
    return 0;
}

} // namespace ZoziriHost
