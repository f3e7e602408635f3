// Import of memory content through the editor: the three ways in, the file dialog's
// acceptance test, and the refusals that must leave the memory as it was.

#include "ContentFileDialogTestSupport.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QMessageBox>

#include <algorithm>

using namespace contentfile;

namespace {

// Bytes 4..7 of the memory: write words 4..7, read word 1.
const std::string kIntelHexFile = intelHexRecord(4, {0x11, 0x22, 0x33, 0x44}) + kIntelHexEnd;
const std::string kMotorolaFile = "S107000411223344" "4A\nS9030000FC\n";
const std::string kReadPortMemFile = "@1\n44332211\n";

constexpr char kWriteTitle[] = "Import Memory Content - Write Port View";
constexpr char kReadTitle[] = "Import Memory Content - Read Port View";

class ImportContentTest : public testing::Test {
protected:
    void SetUp() override { application(); }

    // Write 16 x 8, read 4 x 32, every write word 0x10 + address.
    static CascadeConverter smallRam()
    {
        CascadeConverter converter(ram(16, 8, 4, 32));
        for (std::uint32_t a = 0; a < 16; ++a)
            converter.getMemory(kWrite)[a] = word(0x10 + a, 8);
        return converter;
    }

    // Imports the file through the button, confirming its name in the file dialog.
    static void importThroughButton(CMemEditDlg& dialog, const std::string& path)
    {
        onNextModal<QFileDialog>([path](QFileDialog& files) { confirmName(files, path); });
        click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
    }

    QueryRecorder recorder;
    ScratchFolder folder;
};

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

struct Trigger {
    const char* name;
    int shownTab;
    std::function<void(CMemEditDlg&)> start;
    const char* title;
    std::string fileName;  // typed while the first filter, Intel-Hex, is selected
    std::string content;
};

void PrintTo(const Trigger& t, std::ostream* os)
{
    *os << t.name;
}

class ImportTrigger : public ImportContentTest, public testing::WithParamInterface<Trigger> {};

TEST_P(ImportTrigger, ReadsTheDetectedFormatThroughItsPortErasesTheRestAndRedrawsTheShownGrid)
{
    const Trigger& t = GetParam();
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const std::string path = folder.write(t.fileName, t.content);
    runModal(dialog, [&] {
        selectTab(dialog, t.shownTab);
        const Port shown = t.shownTab == 0 ? kWrite : kRead;
        PaintCounter painted(gridOf(dialog, shown)->viewport());
        std::string title;
        std::string acceptText;
        onNextModal<QFileDialog>([&](QFileDialog& files) {
            title = files.windowTitle().toStdString();
            acceptText = fileDialogAcceptButton(files)->text().toStdString();
            confirmName(files, path);
            EXPECT_FALSE(files.isVisible());
        });
        t.start(dialog);
        EXPECT_EQ(title, t.title);
        EXPECT_EQ(acceptText, "OK");
        EXPECT_GT(painted.paints, 0) << "the shown grid was not redrawn";
        // What the shown grid displays: the file's words, and the default everywhere else.
        if (shown == kWrite) {
            EXPECT_EQ(cellText(gridOf(dialog, kWrite), 5, 1), "11");
            EXPECT_EQ(cellText(gridOf(dialog, kWrite), 8, 1), "44");
            EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "00");
        } else {
            EXPECT_EQ(cellText(gridOf(dialog, kRead), 2, 1), "44332211");
            EXPECT_EQ(cellText(gridOf(dialog, kRead), 1, 1), "00000000");
        }
    });
    std::vector<std::string> expected(16, "00");
    for (std::uint32_t a = 4; a < 8; ++a)
        expected[a] = hexText(word(0x11 * (a - 3), 8));
    EXPECT_EQ(stateOf(converter).words[kWrite], expected);
    EXPECT_EQ(wordAt(converter, kRead, 1), "44332211");
    EXPECT_TRUE(recorder.queries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayIn, ImportTrigger,
    testing::Values(
        Trigger{"WritePortCommandWhileTheReadPortIsShown", 1,
                [](CMemEditDlg& d) { triggerCommand(d, ID_IMPORTMEMORYCONTENT_THROUGHWRITEPORT); }, kWriteTitle,
                "records.txt", kMotorolaFile},
        Trigger{"ReadPortCommandWhileTheWritePortIsShown", 0,
                [](CMemEditDlg& d) { triggerCommand(d, ID_IMPORTMEMORYCONTENT_THROUGHREADPORT); }, kReadTitle,
                "words.hex", kReadPortMemFile},
        Trigger{"ButtonOnTheWritePortTab", 0, [](CMemEditDlg& d) { click(d.GetDlgItem(IDC_BUTTON_IMPORT)); },
                kWriteTitle, "chip.hex", kIntelHexFile},
        Trigger{"ButtonOnTheReadPortTab", 1, [](CMemEditDlg& d) { click(d.GetDlgItem(IDC_BUTTON_IMPORT)); },
                kReadTitle, "chip.s", kMotorolaFile}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ImportContentTest, FileDialogStaysOpenOnAMissingOrUnreadableFileAndCancelChangesNothing)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const ConverterState before = stateOf(converter);
    const std::string notContent = folder.write("notes.hex", "hello\n");
    const std::string badChecksum = folder.write("bad.hex", intelHexRecord(0, {1}) + ":0100010002FF\n" + kIntelHexEnd);
    runModal(dialog, [&] {
        onNextModal<QFileDialog>([&](QFileDialog& files) {
            files.setDirectory(QString::fromStdString(folder.directory()));
            for (const std::string& name : {std::string("missing.hex"), std::string("notes.hex"), std::string("bad.hex")}) {
                confirmName(files, name);
                EXPECT_TRUE(files.isVisible()) << name;
                ASSERT_FALSE(recorder.queries.empty());
                EXPECT_EQ(recorder.queries.back().owner, &files) << "the file dialog owns its refusals";
            }
            click(files.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel));
        });
        click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
    });
    ASSERT_EQ(recorder.identifiers(), (std::vector<std::string>{"UNABLE_TO_OPEN", "UNKNOWN_FORMAT", "UNKNOWN_FORMAT"}));
    for (const Query& query : recorder.queries)
        EXPECT_EQ(query.arguments, (std::vector<MdbArgument>{std::string("selected file")}));
    EXPECT_NE(recorder.queries[2].details.find("line 2"), std::string::npos) << recorder.queries[2].details;
    EXPECT_TRUE(stateOf(converter) == before);
}

// Whether the check takes long enough to show its progress or not, its window is gone before
// the refusal is told, and none is left to show while the message is up.
TEST_F(ImportContentTest, TheProgressWindowIsGoneBeforeARefusalIsTold)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // Enough good records for the check to report its progress, then a line of no format.
    std::string records;
    for (std::uint32_t a = 0; a < 0x8000; a += 4)
        records += intelHexRecord(std::uint16_t(a), {1, 2, 3, 4});
    const std::string garbage = folder.write("garbage.hex", records + "hello world\n");
    ProgressWatcher progress;
    std::vector<std::size_t> progressWindows;
    recorder.whileAsked = [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        progressWindows.push_back(std::size_t(std::count_if(windows.begin(), windows.end(), [](QWidget* w) {
            return qobject_cast<QProgressDialog*>(w) != nullptr;
        })));
    };
    for (const int delay : {0, 500}) {
        MemEditDlgProbe::setProgressShowDelay(delay);
        runModal(dialog, [&] {
            onNextModal<QFileDialog>([&](QFileDialog& files) {
                confirmName(files, garbage);
                EXPECT_TRUE(files.isVisible());
            });
            click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
        });
    }
    MemEditDlgProbe::setProgressShowDelay(500);
    EXPECT_EQ(recorder.identifiers(), (std::vector<std::string>{"UNKNOWN_FORMAT", "UNKNOWN_FORMAT"}));
    EXPECT_EQ(progressWindows, (std::vector<std::size_t>{0, 0}));
    ASSERT_FALSE(progress.shown.empty()) << "the check without delay showed its progress";
    EXPECT_EQ(progress.shown.front().label, "Checking " + garbage + " ...");
}

// Each filter lists every extension of its format that the command line knows.
TEST_F(ImportContentTest, TheFiltersListEveryExtensionOfTheirFormat)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const QStringList filters = {"Intel-Hex (*.hex *.ihex *.ihx)", "Motorola-S (*.s *.s19 *.s28 *.s37 *.srec *.mot)",
                                 "Verilog Memory (*.mem)", "Raw Binary (*.bin)", "MIF (*.mif)", "COE (*.coe)",
                                 "Binary Verilog Memory (*.mem)", "Word-Addressed Intel-Hex (*.hex)", "All Files (*)"};
    struct Listed {
        int filter;
        const char* name;
    };
    constexpr Listed listed[] = {{0, "fw.hex"},  {0, "fw.ihex"}, {0, "fw.ihx"}, {1, "fw.s"},  {1, "fw.s19"},
                                 {1, "fw.s28"},  {1, "r576.s37"}, {1, "fw.srec"}, {1, "fw.mot"}, {2, "r.mem"},
                                 {3, "image.bin"}, {4, "ram.mif"}, {5, "ram.coe"}, {6, "r.mem"}, {7, "words.hex"},
                                 {8, "notes.txt"}};
    runModal(dialog, [&] {
        onNextModal<QFileDialog>([&](QFileDialog& files) {
            EXPECT_EQ(files.nameFilters(), filters);
            EXPECT_EQ(files.selectedNameFilter(), filters[0]);
            auto* model = files.findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            for (const Listed& l : listed) {
                files.selectNameFilter(filters[l.filter]);
                EXPECT_TRUE(QDir::match(model->nameFilters(), l.name)) << l.name;
                // Word-addressed files keep the extension of Intel-Hex ones.
                if (l.filter != 0 && l.filter != 7) {
                    files.selectNameFilter(filters[0]);
                    EXPECT_FALSE(QDir::match(model->nameFilters(), l.name)) << l.name;
                }
            }
        });
        click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
    });
}

// Removes a file as the file dialog that accepted it closes.
class RemoveOnClose : public QObject {
public:
    explicit RemoveOnClose(std::string path) : m_path(std::move(path)) { QApplication::instance()->installEventFilter(this); }
    ~RemoveOnClose() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && qobject_cast<QFileDialog*>(watched))
            std::remove(m_path.c_str());
        return false;
    }

private:
    std::string m_path;
};

// A file gone between its check and its reading cannot be opened: that is what the user is told.
TEST_F(ImportContentTest, AFileGoneBeforeItIsReadIsToldAsUnableToOpen)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const ConverterState before = stateOf(converter);
    const std::string path = folder.write("gone.hex", kIntelHexFile);
    const RemoveOnClose remover(path);
    runModal(dialog, [&] { importThroughButton(dialog, path); });
    ASSERT_EQ(recorder.identifiers(), std::vector<std::string>{"UNABLE_TO_OPEN"});
    EXPECT_EQ(recorder.queries[0].arguments, (std::vector<MdbArgument>{std::string("selected file")}));
    EXPECT_TRUE(stateOf(converter) == before);
}

struct Refusal {
    const char* name;
    std::string fileName;
    std::string content;
    const char* identifier;
    const char* line;
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class RefusedImport : public ImportContentTest, public testing::WithParamInterface<Refusal> {};

// The file dialog accepts these files; the memory, read through the write port, cannot hold them.
TEST_P(RefusedImport, LeavesContentAndDefaultAsTheyWereAndTheNextImportWorks)
{
    const Refusal& r = GetParam();
    CascadeConverter converter = smallRam();
    converter.setDefaultWord(word(0x5A, 8), kWrite);
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const ConverterState before = stateOf(converter);
    const std::string refused = folder.write(r.fileName, r.content);
    const std::string good = folder.write("good.hex", kIntelHexFile);
    runModal(dialog, [&] {
        importThroughButton(dialog, refused);
        EXPECT_EQ(cellText(gridOf(dialog, kWrite), 1, 1), "10");
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetWindowText(), "5A");
        EXPECT_TRUE(stateOf(converter) == before);
        importThroughButton(dialog, good);
    });
    ASSERT_EQ(recorder.identifiers(), std::vector<std::string>{r.identifier});
    EXPECT_EQ(recorder.queries[0].arguments, (std::vector<MdbArgument>{std::string("selected file")}));
    EXPECT_EQ(recorder.queries[0].owner, &dialog) << "the file dialog has closed: the editor owns the message";
    EXPECT_NE(recorder.queries[0].details.find(r.line), std::string::npos) << recorder.queries[0].details;
    EXPECT_EQ(wordAt(converter, kWrite, 4), "11");
    EXPECT_EQ(wordAt(converter, kWrite, 0), "5A") << "the next import erases to the kept default";
}

INSTANTIATE_TEST_SUITE_P(
    TheLibraryRefuses, RefusedImport,
    testing::Values(
        Refusal{"DataBeyondTheMemory", "beyond.hex",
                intelHexRecord(0, {1, 2}) + intelHexRecord(0x10, {3}) + kIntelHexEnd, "TOO_LARGE", "line 2"},
        Refusal{"AWordWiderThanThePort", "wide.mem", "@2\n12\n1FF\n", "TOO_LARGE", "line 3"},
        Refusal{"TwoValuesForOneAddress", "twice.hex",
                intelHexRecord(0, {1, 2}) + intelHexRecord(1, {3}) + kIntelHexEnd, "UNKNOWN_FORMAT", "line 2"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace

namespace {

// A program linked at 0x80000000, bytes 4..7 of a 16-byte RAM from there.
const std::string kLinkedFile =
    intelHexRecord(0, {0x80, 0x00}, 4) + intelHexRecord(4, {0x11, 0x22, 0x33, 0x44}) + kIntelHexEnd;

struct AskedBox {
    std::string text;
    std::string details;
    bool noIsDefault = false;
};

// Answers the platform's own message box, once it is shown, with button.
void answerNextBox(QMessageBox::StandardButton button, AskedBox& asked)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    ++expectedMessageBoxes();
    QObject::connect(poll, &QTimer::timeout, [poll, button, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        --expectedMessageBoxes();
        asked = {box->text().toStdString(), box->detailedText().toStdString(),
                 box->defaultButton() == box->button(QMessageBox::No)};
        // A box without the button is a wrong one: it is closed, and the test sees its text.
        if (QAbstractButton* answer = box->button(button))
            QTest::mouseClick(answer, Qt::LeftButton);
        else
            box->reject();
    });
    poll->start();
}

} // namespace

// A file surely in a format its content cannot tell is offered to be read so, No by default:
// a binary .mem read whole as hexadecimal, one refused as too wide for hexadecimal words, a
// .hex of one word a record refused as bytes. No keeps what the content told (the import, or
// the memory as it was); Yes reads the file so.
TEST_F(ImportContentTest, AFileSurelyInAFormatItsContentCannotTellIsOfferedToBeReadSo)
{
    struct Case {
        const char* name;
        std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
        std::string fileName;
        std::string content;
        const char* format;
        std::vector<std::string> afterNo; // the first words of the write port, or empty: unchanged
        std::vector<std::string> afterYes;
    };
    const std::vector<Case> cases = {
        {"binary_read_whole", 16, 8, 4, 32, "b.mem", "00000010\n00000001\n", "Binary Verilog Memory", {"10", "01"},
         {"02", "01"}},
        {"binary_too_wide", 16, 8, 4, 32, "w.mem", "00000010\n11111111\n", "Binary Verilog Memory", {}, {"02", "FF"}},
        {"word_records", 4, 32, 16, 8, "w.hex",
         intelHexRecord(0, {0xDE, 0xAD, 0xBE, 0xEF}) + intelHexRecord(1, {0, 0, 0, 1}) + kIntelHexEnd,
         "Word-Addressed Intel-Hex", {}, {"DEADBEEF", "00000001"}},
    };
    for (const Case& c : cases)
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (yes ? " Yes" : " No"));
            const std::string path = folder.write(c.fileName, c.content);
            CascadeConverter converter(ram(c.writeDepth, c.writeWidth, c.readDepth, c.readWidth));
            converter.getMemory(kWrite)[0] = word(0x5A, c.writeWidth);
            const ConverterState before = stateOf(converter);
            CMemEditDlg::ConfigStruct config;
            CMemEditDlg dialog(&converter, &config, nullptr);
            QueryRecorder asked;
            if (yes)
                asked.answers["IMPORT_AS_FORMAT"] = MdbYES;
            runModal(dialog, [&] { importThroughButton(dialog, path); });
            ASSERT_EQ(asked.identifiers(), std::vector<std::string>{"IMPORT_AS_FORMAT"});
            EXPECT_EQ(asked.queries[0].arguments, (std::vector<MdbArgument>{std::string(c.format)}));
            const std::vector<std::string>& expected = yes ? c.afterYes : c.afterNo;
            if (expected.empty()) {
                EXPECT_TRUE(stateOf(converter) == before);
                continue;
            }
            for (std::uint32_t a = 0; a < expected.size(); ++a)
                EXPECT_EQ(wordAt(converter, kWrite, a), expected[a]) << a;
        }
}

// A file refused only because it lies beyond the memory is offered the base it fits from,
// in a real message box: No leaves everything as it was, Yes imports from that base and the
// port's next export writes at it.
TEST_F(ImportContentTest, AFileLinkedElsewhereIsOfferedItsBaseAndExportsBackThere)
{
    const std::string path = folder.write("linked.hex", kLinkedFile);
    const MdbQueryHandler recording = MdbSetQueryHandler(nullptr);
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(button == QMessageBox::Yes ? "Yes" : "No");
        CascadeConverter converter = smallRam();
        converter.setDefaultWord(word(0x5A, 8), kWrite);
        const ConverterState before = stateOf(converter);
        CMemEditDlg::ConfigStruct config;
        CMemEditDlg dialog(&converter, &config, nullptr);
        AskedBox asked;
        std::string exportedBase;
        runModal(dialog, [&] {
            answerNextBox(button, asked);
            importThroughButton(dialog, path);
            onNextModal<CDialog>([&](CDialog& exporter) {
                exportedBase = exporter.GetDlgItem(IDC_EDIT_BASE_ADDRESS)->property("text").toString().toStdString();
                retype(exporter.GetDlgItem(IDC_EDIT_EXPORT_LOCATION), QString::fromStdString(folder.directory()));
                retype(exporter.GetDlgItem(IDC_EDIT_FILE_PREFIX), button == QMessageBox::Yes ? "yes" : "no");
                click(exporter.GetDlgItem(IDC_BUTTON_EXPORT));
            });
            triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
            if (button == QMessageBox::Yes) {
                EXPECT_EQ(cellText(gridOf(dialog, kWrite), 5, 1), "11");
            }
        });
        EXPECT_EQ(asked.text,
                  "The file's data start at 0x80000004. Import it with 0x80000000 as the RAM's first byte?");
        EXPECT_NE(asked.details.find(path + ", line 2: data at byte address 0x80000004 lies beyond the memory"),
                  std::string::npos)
            << asked.details;
        EXPECT_NE(asked.details.find("IMPORT_FROM_BASE"), std::string::npos) << asked.details;
        EXPECT_TRUE(asked.noIsDefault);
        if (button == QMessageBox::No) {
            EXPECT_EQ(stateOf(converter), before);
            EXPECT_EQ(exportedBase, "0");
            continue;
        }
        std::vector<std::string> expected(16, "5A");
        for (std::uint32_t a = 4; a < 8; ++a)
            expected[a] = hexText(word(0x11 * (a - 3), 8));
        EXPECT_EQ(stateOf(converter).words[kWrite], expected);
        EXPECT_EQ(exportedBase, "80000000");
        CascadeConverter back(ram(16, 8, 4, 32));
        ASSERT_EQ(back.readAll({folder.path("yes.hex"), CascadeConverter::UNKNOWN_FORMAT, 0x80000000}, kWrite),
                  CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        EXPECT_EQ(stateOf(back).words[kWrite], expected);
    }
    MdbSetQueryHandler(recording);
}

// The base an import was read from is where the port's next export goes, as long as that
// import's content is in the memory: undo and redo give the base back with the content.
TEST_F(ImportContentTest, UndoAndRedoOfAnImportGiveBackTheBaseTheNextExportOffers)
{
    const std::string linked = folder.write("linked.hex", kLinkedFile);
    const std::string plain = folder.write("plain.hex", kIntelHexFile);
    recorder.answers["IMPORT_FROM_BASE"] = MdbYES;
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        const QList<QAction*> edit = dialog.findChild<QMenuBar*>()->actions()[1]->menu()->actions();
        QAction* undo = edit[0];
        QAction* redo = edit[1];
        const auto offeredBase = [&] {
            std::string base;
            onNextModal<CDialog>([&](CDialog& exporter) {
                base = exporter.GetDlgItem(IDC_EDIT_BASE_ADDRESS)->property("text").toString().toStdString();
            });
            triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
            return base;
        };
        importThroughButton(dialog, linked);
        EXPECT_EQ(offeredBase(), "80000000");
        importThroughButton(dialog, plain);
        EXPECT_EQ(offeredBase(), "0");
        const struct {
            QAction* step;
            const char* base;
        } steps[] = {{undo, "80000000"}, {undo, "0"}, {redo, "80000000"}, {redo, "0"}, {undo, "80000000"}};
        for (const auto& [step, base] : steps) {
            step->trigger();
            EXPECT_EQ(offeredBase(), base) << step->text().toStdString();
        }
    });
    EXPECT_EQ(recorder.identifiers(), std::vector<std::string>{"IMPORT_FROM_BASE"});
}

// A .bin file is read as raw binary, never by its content: text bytes too.
TEST_F(ImportContentTest, ARawBinaryFileIsReadFromTheRamsFirstByte)
{
    const std::string path = folder.write("image.bin", std::string("\x01\x02\x03", 3));
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] { importThroughButton(dialog, path); });
    EXPECT_EQ(wordAt(converter, kWrite, 0), "01");
    EXPECT_EQ(wordAt(converter, kWrite, 2), "03");
    EXPECT_EQ(wordAt(converter, kWrite, 3), "00");
    EXPECT_TRUE(recorder.queries.empty());
}

// The memory files of the FPGA flows: a MIF in signed decimal with ranges, a pattern and
// comments through the write port, then a COE through the read port, which replaces it all;
// the grids show the words.
TEST_F(ImportContentTest, AMifAndACoeImportThroughEitherPortAndTheGridsShowTheirWords)
{
    const std::string mif = folder.write("ram.mif", "% made by hand\nfor the test %\nWIDTH=32; DEPTH=256;\n"
                                                    "ADDRESS_RADIX=HEX; DATA_RADIX=DEC;\nCONTENT BEGIN\n"
                                                    "0 : -1;\n[1..4] : 1 -2; -- a pattern\n[10..FF] : 7;\nEND;\n");
    const std::string coe = folder.write("ram.coe", "memory_initialization_radix=16;\nmemory_initialization_vector=AA,BB\n,CC;\n");
    CascadeConverter converter(ram(256, 32, 1024, 8));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        importThroughButton(dialog, mif);
        auto* writeGrid = gridOf(dialog, kWrite);
        EXPECT_EQ(cellText(writeGrid, 1, 1), "FFFFFFFF");
        EXPECT_EQ(cellText(writeGrid, 2, 1), "00000001");
        EXPECT_EQ(cellText(writeGrid, 5, 1), "FFFFFFFE");
        EXPECT_EQ(cellText(writeGrid, 6, 1), "00000000");
        EXPECT_EQ(cellText(writeGrid, 17, 1), "00000007");
        EXPECT_EQ(cellText(writeGrid, 256, 1), "00000007");

        onNextModal<QFileDialog>([&](QFileDialog& files) { confirmName(files, coe); });
        triggerCommand(dialog, ID_IMPORTMEMORYCONTENT_THROUGHREADPORT);
        selectTab(dialog, 1);
        auto* readGrid = gridOf(dialog, kRead);
        EXPECT_EQ(cellText(readGrid, 1, 1), "AA");
        EXPECT_EQ(cellText(readGrid, 3, 1), "CC");
        EXPECT_EQ(cellText(readGrid, 4, 1), "00");
        EXPECT_EQ(cellText(readGrid, 65, 1), "00");
    });
    EXPECT_EQ(wordAt(converter, kWrite, 0), "00CCBBAA");
    EXPECT_EQ(wordAt(converter, kWrite, 16), "00000000");
    EXPECT_TRUE(recorder.queries.empty());
}

// A format the content cannot tell is read so when the user picks its entry in the file
// dialog's type list, without a question: a .mem of 0s and 1s as binary words, a .hex of one
// word a record by word address.
TEST_F(ImportContentTest, AFileIsReadInTheFormatWhoseTypeTheUserPicks)
{
    struct Case {
        const char* name;
        std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
        std::string fileName;
        std::string content;
        QString filter;
        std::vector<std::string> shown; // the write grid's first rows
    };
    const std::vector<Case> cases = {
        {"binary_words", 16, 8, 4, 32, "b.mem", "00000010\n00000001\n", "Binary Verilog Memory (*.mem)",
         {"02", "01", "00"}},
        {"word_addresses", 4, 32, 16, 8, "w.hex",
         intelHexRecord(0, {0xDE, 0xAD, 0xBE, 0xEF}) + intelHexRecord(2, {0, 0, 0, 1}) + kIntelHexEnd,
         "Word-Addressed Intel-Hex (*.hex)", {"DEADBEEF", "00000000", "00000001", "00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.fileName, c.content);
        CascadeConverter converter(ram(c.writeDepth, c.writeWidth, c.readDepth, c.readWidth));
        CMemEditDlg::ConfigStruct config;
        CMemEditDlg dialog(&converter, &config, nullptr);
        QString picked;
        runModal(dialog, [&] {
            onNextModal<QFileDialog>([&](QFileDialog& files) {
                auto* types = files.findChild<QComboBox*>("fileTypeCombo");
                ASSERT_NE(types, nullptr);
                types->setFocus();
                // Down the list from its first entry, as the keys move through it.
                while (types->currentText() != c.filter && types->currentIndex() + 1 < types->count())
                    QTest::keyClick(types, Qt::Key_Down);
                picked = files.selectedNameFilter();
                confirmName(files, path);
            });
            click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
            for (std::size_t row = 0; row < c.shown.size(); ++row)
                EXPECT_EQ(cellText(gridOf(dialog, kWrite), static_cast<ROWCOL>(row) + 1, 1), c.shown[row]) << row;
        });
        EXPECT_EQ(picked, c.filter);
        EXPECT_TRUE(recorder.queries.empty());
    }
}
