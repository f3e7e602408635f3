// The largest memory, 1,048,575 words of 576 bits, exported and imported through the dialogs
// with their progress shown, within twice the bit image of memory. A process of its own:
// its peak memory is measured from before the memory exists.

#include "ContentFileDialogTestSupport.h"

#include <fstream>
#include <iostream>

using namespace contentfile;

namespace {

constexpr std::uint32_t kDepth = CascadeConverter::kMaxDepth;
constexpr std::uint32_t kWidth = CascadeConverter::kMaxWidth;
constexpr std::uint64_t kImageBytes = std::uint64_t{kDepth} * kWidth / 8;
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's shadow memory and its quarantine of freed blocks count in the peak.
constexpr bool kPeakIsOurs = false;
#else
constexpr bool kPeakIsOurs = true;
#endif

// Kibibytes of a field of /proc/self/status.
std::uint64_t statusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1));
    }
    return 0;
}

// Lowers the peak to what the process holds now.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

OrvaneUtils::UnlimitedVoid patternWord()
{
    std::vector<std::uint8_t> bytes(kWidth / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(0xA5 ^ i);
    return OrvaneUtils::UnlimitedVoid(bytes.data(), bytes.size(), kWidth);
}

TEST(ImportExportLargestMemory, ExportsAndImportsThroughTheDialogsWithProgressWithinTwiceTheImage)
{
    application();
    if (!resetPeak())
        GTEST_SKIP() << "the peak memory cannot be reset here";
    const ScratchFolder folder;
    setenv("DESDIR", folder.directory().c_str(), 1);
    unsetenv("DESIGN");
    MemEditDlgProbe::setProgressShowDelay(0);
    QueryRecorder recorder;
    ProgressWatcher progress;
    const std::uint64_t before = statusKib("VmRSS");

    // Every word the default, none written: the export writes the pattern a million times.
    CascadeConverter source(ram(kDepth, kWidth, kDepth, kWidth));
    source.setDefaultWord(patternWord(), kWrite);
    CMemEditDlg::ConfigStruct config;
    {
        CMemEditDlg exporting(&source, &config, nullptr);
        runModal(exporting, [&] {
            onNextModal<CDialog>([](CDialog& exporter) {
                retype(exporter.GetDlgItem(IDC_EDIT_FILE_PREFIX), "largest");
                QWidget* types = exporter.GetDlgItem(IDC_COMBO_FILE_TYPE);
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
                QTest::keyClick(types, Qt::Key_Down);
                click(exporter.GetDlgItem(IDC_BUTTON_EXPORT));
            });
            triggerCommand(exporting, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
        });
    }
    const std::uint64_t exportPeak = statusKib("VmHWM");
    const std::string file = folder.path("largest.mem");
    ASSERT_EQ(QFileInfo(QString::fromStdString(file)).size(), std::int64_t{kDepth} * (kWidth / 4 + 1));

    CascadeConverter target(ram(kDepth, kWidth, kDepth, kWidth));
    {
        CMemEditDlg importing(&target, &config, nullptr);
        runModal(importing, [&] {
            onNextModal<QFileDialog>([&](QFileDialog& files) { confirmName(files, file); });
            triggerCommand(importing, ID_IMPORTMEMORYCONTENT_THROUGHREADPORT);
            const std::string pattern = hexText(patternWord());
            CGridHexEditor* grid = gridOf(importing, kWrite);
            EXPECT_EQ(cellText(grid, 1, 1), pattern);
            EXPECT_EQ(cellText(grid, kDepth, 1), pattern);
        });
    }
    const std::uint64_t importPeak = statusKib("VmHWM");
    EXPECT_TRUE(recorder.queries.empty());
    EXPECT_EQ(hexText(target.getMemory(kRead)[kDepth / 2]), hexText(patternWord()));
    EXPECT_EQ(hexText(target.getDefaultWord(kRead)), hexText(OrvaneUtils::UnlimitedVoid(0, kWidth)));

    ASSERT_EQ(progress.shown.size(), 3u) << "writing, checking and reading each show their progress";
    EXPECT_NE(progress.shown[0].label.find("Writing"), std::string::npos);
    EXPECT_NE(progress.shown[1].label.find("Checking"), std::string::npos);
    EXPECT_NE(progress.shown[2].label.find("Reading"), std::string::npos);
    for (const auto& shown : progress.shown)
        EXPECT_FALSE(shown.cancellable) << shown.label;

    const std::uint64_t imageKib = kImageBytes / 1024;
    std::cout << "bit image " << imageKib << " KiB; peak above the start: export " << exportPeak - before
              << " KiB, import " << importPeak - before << " KiB (" << double(importPeak - before) / imageKib
              << " x the image)\n";
    if (kPeakIsOurs) {
        EXPECT_LE(exportPeak - before, 2 * imageKib);
        EXPECT_LE(importPeak - before, 2 * imageKib);
    }
    unsetenv("DESDIR");
}

} // namespace
