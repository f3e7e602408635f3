// Export of memory content through the editor: the export dialog's start, its live preview,
// its checks in order with the overwrite question, Browse, and a write that fails.

#include "ContentFileDialogTestSupport.h"

#include "CComboBox.h"
#include "CEdit.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace contentfile;

namespace {

// Each export test fills a small memory with known words, exports it through the dialog, reads the
// file into a second converter and compares the words of the port it went through.
class ExportContentTest : public ExportFolderTest {
protected:

    // Write 16 x 8, read 4 x 32, every write word 0x10 + address.
    static CascadeConverter smallRam()
    {
        // Both ports cover the same 128 bits, 16 x 8 and 4 x 32, so an export through the wrong
        // port gives a different number of words and can't pass by chance.
        CascadeConverter converter(ram(16, 8, 4, 32));
        // The words run from 0x10 to 0x1F with no two alike, so a word that is lost, repeated or
        // moved shows up in the comparison.
        for (std::uint32_t a = 0; a < 16; ++a)
            converter.getMemory(kWrite)[a] = word(0x10 + a, 8);
        return converter;
    }

    // The words a file holds, read back through the port.
    static std::vector<std::string> wordsOfFile(const std::string& path, Port port)
    {
        // The file goes into a fresh converter of the same shape, so the words compared come from
        // the file and not from the memory that was exported. The format is passed as unknown, so
        // the reader is not told which type the dialog wrote.
        CascadeConverter back(ram(16, 8, 4, 32));
        EXPECT_EQ(back.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, port), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text;
        // A failed read is reported by the EXPECT above but does not stop the helper; the caller's
        // comparison then runs on whatever this converter holds.
        return stateOf(back).words[port];
    }

};

// The texts a user sees in the export dialog, gathered so that a test can state the whole expected
// look in one brace list. The order of the members matters, because the lists are positional.
struct ExportFields {
    std::string caption;
    std::string prefix;
    std::string fileType;
    std::string location;
    std::string preview;
};

ExportFields fieldsOf(const CDialog& dialog)
{
    // An id without a control gives an empty text, so a missing control fails the comparison
    // instead of dereferencing null. An expected empty text can't tell the two cases apart.
    const auto text = [&](int id) { return dialog.GetDlgItem(id) ? CWnd::FromHandle(dialog.GetDlgItem(id))->GetWindowText().toStdString() : std::string(); };
    // The order here must follow the members of ExportFields: all are strings, so a swap would
    // compile.
    return {dialog.windowTitle().toStdString(), text(IDC_EDIT_FILE_PREFIX), text(IDC_COMBO_FILE_TYPE),
            text(IDC_EDIT_EXPORT_LOCATION), text(IDC_EDIT_OUTPUT_FILES)};
}

void expectFields(const CDialog& dialog, const ExportFields& expected)
{
    // The dialog is read once and then compared field by field, so a failure names the field that
    // differs and the others are still checked.
    const ExportFields shown = fieldsOf(dialog);
    EXPECT_EQ(shown.caption, expected.caption);
    EXPECT_EQ(shown.prefix, expected.prefix);
    EXPECT_EQ(shown.fileType, expected.fileType);
    EXPECT_EQ(shown.location, expected.location);
    EXPECT_EQ(shown.preview, expected.preview);
}

QWidget* control(const CDialog& dialog, int id)
{
    return dialog.GetDlgItem(id);
}

// Moves the File Type list down by steps, as the arrow keys do.
void chooseFileType(const CDialog& dialog, int steps)
{
    QWidget* list = control(dialog, IDC_COMBO_FILE_TYPE);
    // The keys go to the list itself. The steps count from the entry currently shown, not from the
    // top, so callers must know which type the dialog started with.
    list->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

constexpr char kWriteCaption[] = "Export Memory Content - Write Port View";
constexpr char kReadCaption[] = "Export Memory Content - Read Port View";

TEST_F(ExportContentTest, ADialogStartsFromTheLastExportThatEndedWithOkAndPreviewsBareNames)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // The directory string ends with its separator; cutting the last character gives the same
    // folder as a user might type it.
    const std::string bare = folder.directory().substr(0, folder.directory().size() - 1);
    runModal(dialog, [&] {
        // The steps are set up before the command is triggered, because the export dialog runs its
        // own loop and the lines after the trigger are reached only once it has closed.
        onNextModal<CDialog>([&](CDialog& exporter) {
            expectFields(exporter, {kWriteCaption, "file", "Intel-Hex (hex)", folder.directory(), "file.hex"});
            auto* types = dynamic_cast<CComboBox*>(control(exporter, IDC_COMBO_FILE_TYPE));
            const std::vector<std::string> listed = {"Intel-Hex (hex)", "Motorola-S (s)", "Verilog Memory (mem)",
                                                     "Raw Binary (bin)", "MIF (mif)", "COE (coe)",
                                                     "Binary Verilog Memory (mem)", "Word-Addressed Intel-Hex (hex)"};
            // The count is asserted first so that the loop below asks for no entry the list lacks.
            // The order is checked too, since the tests pick types by number of steps.
            ASSERT_EQ(types->GetCount(), int(listed.size()));
            for (std::size_t i = 0; i < listed.size(); ++i) {
                CString type;
                types->GetLBText(int(i), type);
                EXPECT_EQ(type.toStdString(), listed[i]);
            }
            // A location without its separator stays as typed; the files still go into it.
            retype(control(exporter, IDC_EDIT_EXPORT_LOCATION), QString::fromStdString(bare));
            retype(control(exporter, IDC_EDIT_FILE_PREFIX), "chip");
            chooseFileType(exporter, 1);
            // The preview follows both edits at once: the new prefix, and the extension of the
            // newly chosen type. It shows the bare file name without the location.
            expectFields(exporter, {kWriteCaption, "chip", "Motorola-S (s)", bare, "chip.s"});
            EXPECT_TRUE(control(exporter, IDC_EDIT_BASE_ADDRESS)->isEnabled());
            click(control(exporter, IDC_BUTTON_EXPORT));
            EXPECT_FALSE(exporter.isVisible());
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
        // Reading the file from the test folder proves that the location typed without a separator
        // was joined properly, and did not become part of the file name.
        EXPECT_EQ(wordsOfFile(folder.path("chip.s"), kWrite), stateOf(converter).words[kWrite]);

        // Cancelled after every field changed: the next export still starts from "chip".
        onNextModal<CDialog>([&](CDialog& exporter) {
            // The defaults now come from the first export, although this one goes through the
            // other port. The location was typed bare but comes back with its separator.
            expectFields(exporter, {kReadCaption, "chip", "Motorola-S (s)", folder.directory(), "chip.s"});
            retype(control(exporter, IDC_EDIT_FILE_PREFIX), "other");
            // This folder need not exist, as the dialog is cancelled before any check of the
            // location could matter.
            retype(control(exporter, IDC_EDIT_EXPORT_LOCATION), "/nowhere");
            chooseFileType(exporter, 1);
            click(control(exporter, IDC_BUTTON_CANCEL));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHREADPORT);
        onNextModal<CDialog>([&](CDialog& exporter) {
            expectFields(exporter, {kReadCaption, "chip", "Motorola-S (s)", folder.directory(), "chip.s"});
            // One step down from Motorola-S, the remembered type, is Verilog Memory.
            chooseFileType(exporter, 1);
            // A Verilog memory file has no base address to give.
            EXPECT_FALSE(control(exporter, IDC_EDIT_BASE_ADDRESS)->isEnabled());
            EXPECT_FALSE(control(exporter, IDC_STATIC_BASE_ADDRESS)->isEnabled());
            // Return pressed in the type list exports just as the button does; the chip.mem read
            // back below is the proof.
            QTest::keyClick(control(exporter, IDC_COMBO_FILE_TYPE), Qt::Key_Return);
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHREADPORT);
    });
    // Exported through the read port, so the file is read back through it as well and gives 4
    // words of 32 bits.
    EXPECT_EQ(wordsOfFile(folder.path("chip.mem"), kRead), stateOf(converter).words[kRead]);
    const auto& settings = MemEditDlgProbe::exportDefaults(dialog);
    EXPECT_EQ(settings.directory, folder.directory());
    EXPECT_EQ(settings.filePrefix, "chip");
    // The extension alone would not settle the type, since Verilog Memory and Binary Verilog
    // Memory both use mem.
    EXPECT_EQ(settings.fileFormat, CascadeConverter::VERILOG_MEM);
    EXPECT_EQ(settings.fileExtension, "mem");
    // The two exports wrote chip.s and chip.mem, so neither met an existing file and no overwrite
    // question was due.
    EXPECT_TRUE(recorder.queries.empty());
}

// The memory files of the FPGA flows are two more types: a MIF through the write port and a
// COE through the read port carry the words of each, and neither takes a base address.
TEST_F(ExportContentTest, AMifAndACoeCarryTheWordsOfEitherPort)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            retype(control(exporter, IDC_EDIT_FILE_PREFIX), "ram");
            // The list starts at Intel-Hex, entry 0, so four steps reach MIF, entry 4.
            chooseFileType(exporter, 4);
            expectFields(exporter, {kWriteCaption, "ram", "MIF (mif)", folder.directory(), "ram.mif"});
            EXPECT_FALSE(control(exporter, IDC_EDIT_BASE_ADDRESS)->isEnabled());
            click(control(exporter, IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
        onNextModal<CDialog>([&](CDialog& exporter) {
            // It starts from the last export's MIF; COE follows it.
            chooseFileType(exporter, 1);
            expectFields(exporter, {kReadCaption, "ram", "COE (coe)", folder.directory(), "ram.coe"});
            EXPECT_FALSE(control(exporter, IDC_EDIT_BASE_ADDRESS)->isEnabled());
            click(control(exporter, IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHREADPORT);
    });
    EXPECT_EQ(wordsOfFile(folder.path("ram.mif"), kWrite), stateOf(converter).words[kWrite]);
    EXPECT_EQ(wordsOfFile(folder.path("ram.coe"), kRead), stateOf(converter).words[kRead]);
    // The header describes the port that was exported: 8 bits wide and 16 words deep for the write
    // port, where the read port would have given 32 and 4.
    EXPECT_TRUE(readText(folder.path("ram.mif")).starts_with("WIDTH=8;\nDEPTH=16;\n"));
    EXPECT_TRUE(recorder.queries.empty());
}

// Only the byte-addressed files with address records take a base: for the others the field is
// greyed with its label, and the typed base stays in it for the next type that takes one.
TEST_F(ExportContentTest, TheBaseAddressIsGreyedAndKeptForTypesWithoutOne)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            QWidget* base = control(exporter, IDC_EDIT_BASE_ADDRESS);
            // The base is typed while Intel-Hex is selected, when the field is enabled. It is
            // hexadecimal without a prefix, as the read back with 0x80000100 below confirms.
            retype(base, "80000100");
            // The rows must stay in the order of the type list, because the loop moves down by one
            // entry after each row instead of selecting by name.
            const std::pair<const char*, bool> types[] = {
                {"Intel-Hex (hex)", true},          {"Motorola-S (s)", true},
                {"Verilog Memory (mem)", false},    {"Raw Binary (bin)", false},
                {"MIF (mif)", false},               {"COE (coe)", false},
                {"Binary Verilog Memory (mem)", false}, {"Word-Addressed Intel-Hex (hex)", false},
            };
            for (const auto& [type, takesBase] : types) {
                // Checking the name first ties the row to the entry actually selected; otherwise a
                // changed list order would test the wrong type unnoticed.
                EXPECT_EQ(fieldsOf(exporter).fileType, type);
                EXPECT_EQ(base->isEnabled(), takesBase) << type;
                EXPECT_EQ(control(exporter, IDC_STATIC_BASE_ADDRESS)->isEnabled(), takesBase) << type;
                EXPECT_EQ(base->property("text").toString(), "80000100") << type;
                chooseFileType(exporter, 1);
            }
            // Home returns to Intel-Hex, so the export that follows uses the base that was kept
            // while the field was greyed.
            QTest::keyClick(control(exporter, IDC_COMBO_FILE_TYPE), Qt::Key_Home);
            EXPECT_TRUE(base->isEnabled());
            click(control(exporter, IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    CascadeConverter back(ram(16, 8, 4, 32));
    // The same base is given to the reader, so the byte recorded at 0x80000100 becomes the word at
    // address 0. This shows that the typed base reached the file's address records.
    ASSERT_EQ(back.readAll({folder.path("file.hex"), CascadeConverter::UNKNOWN_FORMAT, 0x80000100}, kWrite),
              CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    EXPECT_EQ(stateOf(back).words[kWrite], stateOf(converter).words[kWrite]);
}

TEST_F(ExportContentTest, ChecksTheFolderThenDirectoriesThenAsksBeforeOverwriting)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const std::string target = folder.path("file.hex");
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            QWidget* exportButton = control(exporter, IDC_BUTTON_EXPORT);
            // The first obstacle is a location that does not exist. Each click on Export in this
            // test meets one obstacle, which is cleared before the next click so that the
            // following check is reached.
            retype(control(exporter, IDC_EDIT_EXPORT_LOCATION), QString::fromStdString(folder.path("missing")));
            click(exportButton);
            retype(control(exporter, IDC_EDIT_EXPORT_LOCATION), QString::fromStdString(folder.directory()));

            // A directory with the very name of the output file can't be overwritten, so it is
            // reported as such and no overwrite question is asked.
            std::filesystem::create_directory(target);
            click(exportButton);
            std::filesystem::remove(target);

            // The question's own default answer, No, keeps the file.
            folder.write("file.hex", "kept\n");
            click(exportButton);
            ASSERT_TRUE(exporter.isVisible());
            // After the refusals the dialog still shows the user's fields, ready for another try.
            expectFields(exporter, {kWriteCaption, "file", "Intel-Hex (hex)", folder.directory(), "file.hex"});
            EXPECT_EQ(readText(target), "kept\n");

            // The answer is set only now, so the click before ran on the default and this one runs
            // on Yes.
            recorder.answers["CONFIRM_OVERWRITE"] = MdbYES;
            click(exportButton);
            EXPECT_FALSE(exporter.isVisible());
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    // Four clicks give exactly four messages: a check that fails ends that attempt, and the later
    // checks add nothing to it.
    ASSERT_EQ(recorder.identifiers(),
              (std::vector<std::string>{"UNABLE_TO_FIND", "FILES_ARE_DIRS", "CONFIRM_OVERWRITE", "CONFIRM_OVERWRITE"}));
    EXPECT_EQ(recorder.queries[0].arguments, (std::vector<MdbArgument>{std::string("specified directory")}));
    // The arguments are the number of files and their full paths, each path on a line of its own,
    // hence the leading newline even for one file.
    const std::vector<MdbArgument> listing = {1, "\n" + target};
    EXPECT_EQ(recorder.queries[1].arguments, listing);
    EXPECT_EQ(recorder.queries[2].arguments, listing);
    EXPECT_EQ(wordsOfFile(target, kWrite), stateOf(converter).words[kWrite]);
}

TEST_F(ExportContentTest, BrowseSetsTheLocationFromTheFolderChooserAndCancelKeepsIt)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    const std::string chosen = folder.path("sub");
    std::filesystem::create_directory(chosen);
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            // The chooser opens from inside the export dialog's own loop, so its steps are armed
            // here, right before the click that opens it.
            onNextModal<QFileDialog>([&](QFileDialog& chooser) {
                EXPECT_EQ(chooser.windowTitle(), "Select export folder");
                // Qt's absolutePath has no trailing separator, while the test folder's string has
                // one, so it is added for the comparison.
                EXPECT_EQ(chooser.directory().absolutePath().toStdString() + "/", folder.directory());
                chooser.setDirectory(QString::fromStdString(chosen));
                // The accept of QFileDialog is protected; through the QDialog base it is public,
                // and the virtual call still runs the file dialog's version.
                static_cast<QDialog&>(chooser).accept();
            });
            click(control(exporter, IDC_BUTTON_BROWSE));
            EXPECT_EQ(fieldsOf(exporter).location, chosen);

            onNextModal<QFileDialog>([&](QFileDialog& chooser) { chooser.reject(); });
            click(control(exporter, IDC_BUTTON_BROWSE));
            // Cancelling keeps the chosen folder, but the text in the box is now written with its
            // separator. The comparison therefore differs from the one after the first Browse.
            EXPECT_EQ(fieldsOf(exporter).location, chosen + "/");
            click(control(exporter, IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    EXPECT_EQ(wordsOfFile(chosen + "/file.hex", kWrite), stateOf(converter).words[kWrite]);
}

// Holds the size of every file this process writes at limit bytes, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // A write past the limit raises SIGXFSZ, which ends the process by default. Ignoring it
        // makes the write fail with an error instead, so this must come before the limit is
        // lowered.
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Only the soft limit is lowered. The hard limit keeps its value, because a process
        // without privileges could not raise it again in the destructor.
        const rlimit lowered{limit, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old signal handling returns, the reverse of the
        // constructor, so there is no moment with a low limit and a deadly signal.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    // A copy would restore the limit and the signal a second time when destroyed, possibly in the
    // middle of another object's lifetime.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int);
};

// Runs each steps on the next export dialog that opens, in turn, from inside its loop, and
// closes with IDCANCEL one that its steps left open.
class ExportDialogs : public QObject {
public:
    using Steps = std::function<void(CDialog&)>;
    explicit ExportDialogs(std::vector<Steps> steps) : m_steps(std::move(steps))
    {
        // A filter on the application sees the events of every object in its thread, so dialogs
        // are caught when they show, even one that the editor opens again by itself within a
        // single command.
        QApplication::instance()->installEventFilter(this);
    }
    ~ExportDialogs() override { QApplication::instance()->removeEventFilter(this); }

    // Counts the export dialogs seen, including those for which no steps were given, so a test can
    // prove that none opened too many or too few times.
    std::size_t opened = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = dynamic_cast<CDialog*>(watched);
        // The title is compared by its beginning because the port view follows it. The editor is a
        // CDialog too and must not be taken for an export dialog.
        if (event->type() != QEvent::Show || !dialog || !dialog->windowTitle().startsWith("Export Memory Content"))
            return false;
        // A dialog beyond the given steps gets empty ones and is then cancelled below, so an
        // unexpected reopening ends in a wrong count and not in a test that hangs.
        const Steps steps = opened < m_steps.size() ? m_steps[opened] : Steps([](CDialog&) {});
        ++opened;
        // The steps wait for the next turn of the event loop, because the Show event is still
        // being delivered here. With the dialog as context, the call is dropped if the dialog is
        // destroyed first. The steps are captured by value as they outlive this function.
        QTimer::singleShot(0, dialog, [dialog, steps] {
            steps(*dialog);
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->reject();
        });
        // The event is only observed, never swallowed, so the dialog shows as usual.
        return false;
    }

private:
    std::vector<Steps> m_steps;
};

// A write into a full folder is told and keeps the old file; the dialog then opens again with
// the user's choices, and only an export that wrote its files is where the next one starts.
TEST_F(ExportContentTest, AFailedWriteIsToldAndTheDialogOpensAgainWithTheUsersChoices)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // The old file is written before the size limit is set, and writing it returns its full path.
    const std::string target = folder.write("chip.s", "kept\n");
    const std::string other = folder.path("other");
    std::filesystem::create_directory(other);
    recorder.answers["CONFIRM_OVERWRITE"] = MdbYES;
    // An optional lets the limit begin after the setup and end in the middle of a dialog's steps,
    // while leaving the test early still restores it.
    std::optional<FileSizeLimit> full;
    runModal(dialog, [&] {
        ExportDialogs failed({[&](CDialog& exporter) {
                                  retype(control(exporter, IDC_EDIT_FILE_PREFIX), "chip");
                                  chooseFileType(exporter, 1);
                                  click(control(exporter, IDC_BUTTON_EXPORT));
                              },
                              [&](CDialog& exporter) {
                                  expectFields(exporter, {kWriteCaption, "chip", "Motorola-S (s)", folder.directory(), "chip.s"});
                                  QTest::keyClick(control(exporter, IDC_EDIT_FILE_PREFIX), Qt::Key_Escape);
                                  EXPECT_FALSE(exporter.isVisible());
                              }});
        // Sixteen bytes are too few for any export of this memory: its 16 data bytes alone take 32
        // hexadecimal digits in a Motorola-S file.
        full.emplace(16);
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
        // Checked before the second round, since this helper stays installed until the lambda ends
        // and would count the next dialogs as well.
        EXPECT_EQ(failed.opened, 2u);
        // The failed choices served only the reopened dialog; after Escape the defaults are still
        // those from before, with the prefix file.
        EXPECT_EQ(MemEditDlgProbe::exportDefaults(dialog).filePrefix, "file");

        ExportDialogs recovered({[&](CDialog& exporter) {
                                     expectFields(exporter, {kWriteCaption, "file", "Intel-Hex (hex)", folder.directory(), "file.hex"});
                                     retype(control(exporter, IDC_EDIT_FILE_PREFIX), "chip");
                                     chooseFileType(exporter, 1);
                                     click(control(exporter, IDC_BUTTON_EXPORT));
                                 },
                                 [&](CDialog& exporter) {
                                     // The limit is lifted while the reopened dialog is showing,
                                     // as if the user had made room, so the same command can now
                                     // succeed.
                                     full.reset();
                                     // The other folder is empty, so this last export asks no
                                     // overwrite question and the list of messages below ends with
                                     // the second failure.
                                     retype(control(exporter, IDC_EDIT_EXPORT_LOCATION), QString::fromStdString(other));
                                     click(control(exporter, IDC_BUTTON_EXPORT));
                                 }});
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
        EXPECT_EQ(recovered.opened, 2u);
    });
    ASSERT_EQ(recorder.identifiers(),
              (std::vector<std::string>{"CONFIRM_OVERWRITE", "UNABLE_TO_OPEN", "CONFIRM_OVERWRITE", "UNABLE_TO_OPEN"}));
    EXPECT_EQ(recorder.queries[1].arguments, (std::vector<MdbArgument>{target}));
    // The failure is reported over the editor, not over the export dialog.
    EXPECT_EQ(recorder.queries[1].owner, &dialog);
    EXPECT_FALSE(recorder.queries[1].details.empty());
    EXPECT_EQ(readText(target), "kept\n");
    // The failed writes left nothing beside the old file; with its unchanged text above, this
    // shows that the old file is replaced only by a complete new one.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"chip.s", "other"})) << "a temporary file was left behind";
    EXPECT_EQ(wordsOfFile(other + "/chip.s", kWrite), stateOf(converter).words[kWrite]);
    const auto& settings = MemEditDlgProbe::exportDefaults(dialog);
    // The successful retry becomes the new default, with the separator added to the location as
    // typed.
    EXPECT_EQ(settings.directory, other + "/");
    EXPECT_EQ(settings.filePrefix, "chip");
    EXPECT_EQ(settings.fileFormat, CascadeConverter::MOTOROLA_S);
}

// A base from which the port's last byte lies past the highest file address is refused as
// such, with the highest base that fits; the dialog opens again with it as typed.
TEST_F(ExportContentTest, ABaseBeyondTheFilesAddressesIsRefusedWithTheHighestThatFits)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        ExportDialogs dialogs({[&](CDialog& exporter) {
                                   // The port holds 16 bytes, so the last one would lie at
                                   // 0xFFFFFFF1 + 15 = 0x100000000, one past the highest 32-bit
                                   // address.
                                   retype(control(exporter, IDC_EDIT_BASE_ADDRESS), "FFFFFFF1");
                                   click(control(exporter, IDC_BUTTON_EXPORT));
                               },
                               [&](CDialog& exporter) {
                                   QWidget* base = control(exporter, IDC_EDIT_BASE_ADDRESS);
                                   EXPECT_EQ(base->property("text").toString(), "FFFFFFF1");
                                   // One less fits exactly: 0xFFFFFFF0 + 15 = 0xFFFFFFFF. The
                                   // boundary is tested from both sides.
                                   retype(base, "FFFFFFF0");
                                   click(control(exporter, IDC_BUTTON_EXPORT));
                               }});
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
        EXPECT_EQ(dialogs.opened, 2u);
    });
    ASSERT_EQ(recorder.identifiers(), std::vector<std::string>{"BAD_RANGE"});
    // The arguments are the name of the value, the value itself, and the lowest and highest that
    // are accepted for this port's size.
    EXPECT_EQ(recorder.queries[0].arguments,
              (std::vector<MdbArgument>{std::string("Base address"), std::string("0xFFFFFFF1"),
                                        std::string("0x00000000"), std::string("0xFFFFFFF0")}));
    EXPECT_NE(recorder.queries[0].details.find("16 bytes from base address 0xFFFFFFF1 end past 0xFFFFFFFF"),
              std::string::npos)
        << recorder.queries[0].details;
    CascadeConverter back(ram(16, 8, 4, 32));
    ASSERT_EQ(back.readAll({folder.path("file.hex"), CascadeConverter::UNKNOWN_FORMAT, 0xFFFFFFF0}, kWrite),
              CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    EXPECT_EQ(stateOf(back).words[kWrite], stateOf(converter).words[kWrite]);
}

// A prefix that names no file in the folder is refused in the dialog, which stays open with
// the focus in the prefix; the preview shows no such file.
TEST_F(ExportContentTest, APrefixThatNamesNoFileInTheFolderIsRefusedInTheDialog)
{
    CascadeConverter converter = smallRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    // Two prefixes hold a path separator, one leading out of the folder and one into a folder that
    // does not exist. The others are empty or the two special directory names.
    const std::vector<std::string> refused = {"../escaped", "nosuch/x", "", ".", ".."};
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            QWidget* prefix = control(exporter, IDC_EDIT_FILE_PREFIX);
            for (const std::string& text : refused) {
                retype(prefix, QString::fromStdString(text));
                EXPECT_EQ(fieldsOf(exporter).preview, "") << '"' << text << '"';
                click(control(exporter, IDC_BUTTON_EXPORT));
                EXPECT_TRUE(exporter.isVisible()) << '"' << text << '"';
                // The focus moved to the button's action is expected back in the prefix each time,
                // so the user can correct it at once.
                EXPECT_EQ(exporter.focusWidget(), prefix) << '"' << text << '"';
            }
            // A good prefix after five refusals brings the preview back and exports, so a refusal
            // leaves no lasting state in the dialog.
            retype(prefix, "chip");
            EXPECT_EQ(fieldsOf(exporter).preview, "chip.hex");
            click(control(exporter, IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    // One message is expected for each refused prefix and none for the good one; the loop below
    // checks that each quotes the text as typed.
    std::vector<std::string> identifiers(refused.size(), "BAD_FILE_PREFIX");
    ASSERT_EQ(recorder.identifiers(), identifiers);
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(recorder.queries[i].arguments, (std::vector<MdbArgument>{refused[i]}));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"chip.hex"});
    // The directory ends with a separator, so the first parent_path only strips that and the
    // second steps up to the folder above, where ../escaped would have put its file.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.directory()).parent_path().parent_path() / "escaped.hex"));
}

} // namespace

// Qt shows a name that is no UTF-8 with U+FFFD in place of its bytes and cannot turn that
// text back into them: the folder the export starts in keeps its bytes while its box is left
// as shown.
TEST_F(ExportContentTest, AFolderWhoseNameIsNoUtf8IsExportedInto)
{
    // Joined as bytes: a QString would turn them into U+FFFD already.
    const std::string odd = folder.directory() + "bytes\xff\xfe-\xc3";
    // The system call takes the bytes as they are, without passing through Qt's text conversion.
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    // The two variables give the folder and the prefix the export starts from, as the location and
    // prefix checks below show. They are set before the editor is built.
    setenv("DESDIR", (odd + "/").c_str(), 1);
    setenv("DESIGN", "chip\xff", 1);
    // The file name must keep its odd byte as well, so both the folder and the prefix are tested
    // for it.
    const std::string exportedFile = odd + "/chip\xff.hex";
    CascadeConverter converter = smallRam();
    const std::vector<std::string> exported = stateOf(converter).words[kWrite];
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            EXPECT_EQ(fieldsOf(exporter).location, QFile::decodeName((odd + "/").c_str()).toStdString());
            // These three bytes are U+FFFD in UTF-8, so the box shows a replacement from which the
            // original byte can't be recovered.
            EXPECT_EQ(fieldsOf(exporter).prefix, "chip\xef\xbf\xbd");
            // Neither box is edited before the export. That is the condition under which the
            // original bytes are used in place of the shown text.
            click(control(exporter, IDC_BUTTON_EXPORT));
            EXPECT_FALSE(exporter.isVisible());
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    unsetenv("DESIGN");
    // The streamed message is evaluated only when the check fails, which means there is at least
    // one query, so taking the front of the list is valid.
    EXPECT_TRUE(recorder.queries.empty()) << recorder.identifiers().front();
    // Reading from the path built of raw bytes proves that the file went into the original folder
    // and not into one named with replacement characters.
    EXPECT_EQ(wordsOfFile(exportedFile, kWrite), exported);
}
