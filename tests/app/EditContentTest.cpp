// zoziri-host's edit of a content file, inside the test's own application: OK through a link,
// edits that cannot go back to FILE, and a FILE that fails while it is read.

#include "EditCommand.h"
#include "StandardStreams.h"

#include "ContentFileTestSupport.h"
#include "ContentRecords.h"
#include "InjectedFileSystem.h"
#include "MemEditDlgTestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <iostream>
#include <sstream>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace memedit;
using ContentFileTest::ihex;
using ContentFileTest::InjectedFileSystem;
using ContentFileTest::readText;
using ContentFileTest::ScratchDir;
namespace fs = std::filesystem;

struct EditRun {
    int status;
    std::string err;
    bool editorShown;
};

// Runs the edit of options.file; steps act on the editor once it is shown (none left it open: Cancel).
EditRun edit(const ZoziriHost::HostOptions& options, const std::function<void(CMemEditDlg&)>& steps)
{
    application();
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CMemEditDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        poll.stop();
        shown = true;
        steps(*dialog);
        if (dialog->isVisible())
            dialog->EndDialog(IDCANCEL);
    });
    poll.start();
    std::ostringstream err;
    const int status = ZoziriHost::editContent(options, err);
    return {status, err.str(), shown};
}

EditRun edit(const std::string& file, const std::function<void(CMemEditDlg&)>& steps,
             const UserLayerConfig& shape = ZoziriHost::HostOptions().ram)
{
    ZoziriHost::HostOptions options;
    options.file = file;
    options.ram = shape;
    return edit(options, steps);
}

// The user's edit: 5A into address 1, then OK.
void type5AAndOk(CMemEditDlg& dialog)
{
    typeIntoCell(gridOf(dialog, kWrite), 1, "5A", dialog.GetDlgItem(IDC_BUTTON_SAVE));
}

const std::string kRam = ihex(0, 0, {7}) + ContentFileTest::ihexEnd();

// The write port's first two words as the file holds them.
std::string firstWords(const std::string& path)
{
    CascadeConverter converter(ram(1024, 8, 256, 32));
    EXPECT_EQ(converter.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, kWrite), CascadeConverter::FILE_SUCCESS)
        << CascadeConverter::getLastFileStatus().text;
    return wordAt(converter, kWrite, 0) + " " + wordAt(converter, kWrite, 1);
}

TEST(EditContent, OkWritesTheEditsBackThroughALinkThatStays)
{
    ScratchDir dir;
    dir.write("real.hex", kRam);
    fs::create_symlink("real.hex", dir.path("link.hex"));
    const EditRun run = edit(dir.path("link.hex"), type5AAndOk);
    EXPECT_TRUE(run.editorShown);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path("link.hex")));
    EXPECT_EQ(firstWords(dir.path("real.hex")), "07 5A");
}

// A program linked at 0x80000000 and a raw image, each into a 4096 x 32 RAM and back to
// where it came from.
TEST(EditContent, OkWritesBackAtTheBaseAndInRawBinary)
{
    ScratchDir dir;
    ZoziriHost::HostOptions options;
    options.ram = ram(4096, 32, 4096, 32);
    options.baseAddress = 0x80000000;
    options.file = dir.write("fw.hex", ihex(0, 4, {0x80, 0x00}) + ihex(0, 0, {1, 2, 3, 4}) + ContentFileTest::ihexEnd());
    EXPECT_EQ(edit(options, type5AAndOk).status, 0);
    const std::string text = readText(options.file);
    EXPECT_EQ(text.substr(0, 33), ihex(0, 4, {0x80, 0x00}) + ":1000000001020304") << text;
    CascadeConverter back(ram(4096, 32, 4096, 32));
    ASSERT_EQ(back.readAll({options.file, CascadeConverter::UNKNOWN_FORMAT, 0x80000000}, kWrite),
              CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(wordAt(back, kWrite, 1), "0000005A");

    options.file = dir.write("fw.bin", std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(edit(options, type5AAndOk).status, 0);
    std::string image(16384, '\0');
    image.replace(0, 8, std::string("\x01\x02\x03\x04\x5A\0\0\0", 8));
    EXPECT_EQ(readText(options.file), image);
}

TEST(EditContent, OkWritesTheStartAddressBackWithTheEdits)
{
    ScratchDir dir;
    const std::string start = ihex(0, 5, {0x80, 0, 0, 0x10});
    const std::string file = dir.write("fw.hex", ihex(0, 0, {7}) + start + ContentFileTest::ihexEnd());
    EXPECT_EQ(edit(file, type5AAndOk).status, 0);
    EXPECT_EQ(firstWords(file), "07 5A");
    EXPECT_NE(readText(file).find("\n" + start + ContentFileTest::ihexEnd()), std::string::npos);
}

struct ChangedOnDiskCase {
    const char* name;
    const char* file;
    // What another program does to the folder while the editor is open.
    void (*change)(const ScratchDir& dir);
    int answer;            // to the question, when it is asked
    bool asked;
    std::string afterOk;   // the words FILE holds; empty: FILE is gone
    const char* question = "FileChangedOnDisk";
    int defaultAnswer = MdbNO;  // No keeps the other program's file
};

// A touch one nanosecond later: only the time tells the change.
void touchOneNanosecondLater(const ScratchDir& dir)
{
    struct stat status {};
    ::stat(dir.path("ram.hex").c_str(), &status);
    timespec times[2] = {status.st_atim, status.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ::utimensat(AT_FDCWD, dir.path("ram.hex").c_str(), times, 0);
}

// Rewritten to the same size, its modification time set back as touch -d does: only the
// change time, and the content, tell the change.
void rewriteKeepingSizeAndTimes(const ScratchDir& dir)
{
    struct stat status {};
    ::stat(dir.path("ram.hex").c_str(), &status);
    dir.write("ram.hex", ihex(0, 0, {8}) + ContentFileTest::ihexEnd());
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(AT_FDCWD, dir.path("ram.hex").c_str(), times, 0);
}

TEST(EditContent, AFileChangedOnDiskSinceItWasReadIsOverwrittenOnlyWhenTheUserSaysSo)
{
    const ChangedOnDiskCase cases[] = {
        {"unchanged", "ram.hex", [](const ScratchDir&) {}, MdbNO, false, "07 5A"},
        {"rewritten_kept", "ram.hex", [](const ScratchDir& dir) { dir.write("ram.hex", ihex(0, 0, {1, 2}) + ContentFileTest::ihexEnd()); },
         MdbNO, true, "01 02"},
        {"rewritten_overwritten", "ram.hex",
         [](const ScratchDir& dir) { dir.write("ram.hex", ihex(0, 0, {1, 2}) + ContentFileTest::ihexEnd()); }, MdbYES, true,
         "07 5A"},
        {"touched", "ram.hex", touchOneNanosecondLater, MdbNO, true, "07 00"},
        {"rewritten_with_its_size_and_times_kept", "ram.hex", rewriteKeepingSizeAndTimes, MdbNO, true, "08 00"},
        {"replaced_by_a_copy", "ram.hex",
         [](const ScratchDir& dir) {
             dir.write("copy.hex", readText(dir.path("ram.hex")));
             fs::rename(dir.path("copy.hex"), dir.path("ram.hex"));
         },
         MdbNO, true, "07 00"},
        // cp -p then a rename: the same size and times, another file.
        {"replaced_by_a_copy_with_its_times", "ram.hex",
         [](const ScratchDir& dir) {
             dir.write("copy.hex", readText(dir.path("ram.hex")));
             struct stat status {};
             ::stat(dir.path("ram.hex").c_str(), &status);
             const timespec times[2] = {status.st_atim, status.st_mtim};
             ::utimensat(AT_FDCWD, dir.path("copy.hex").c_str(), times, 0);
             fs::rename(dir.path("copy.hex"), dir.path("ram.hex"));
         },
         MdbNO, true, "07 00"},
        // A file deleted is told so; writing it again takes nothing of another's.
        {"removed_kept_gone", "ram.hex", [](const ScratchDir& dir) { fs::remove(dir.path("ram.hex")); }, MdbNO, true, "",
         "FileDeletedOnDisk", MdbYES},
        {"removed_written_again", "ram.hex", [](const ScratchDir& dir) { fs::remove(dir.path("ram.hex")); }, MdbYES,
         true, "07 5A", "FileDeletedOnDisk", MdbYES},
        {"created", "new.hex", [](const ScratchDir& dir) { dir.write("new.hex", ihex(0, 0, {1, 2})); }, MdbNO, true,
         "01 02"},
    };
    for (const ChangedOnDiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("ram.hex", kRam);
        QueryRecorder queries;
        queries.answers[c.question] = c.answer;
        const std::string file = dir.path(c.file);
        bool keptOpen = false;
        std::string shown;
        const EditRun run = edit(file, [&](CMemEditDlg& dialog) {
            c.change(dir);
            type5AAndOk(dialog);
            keptOpen = dialog.isVisible();
            shown = cellText(gridOf(dialog, kWrite), 2, 1);
        });
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(queries.queries.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(queries.queries[0].identifier, c.question);
            EXPECT_EQ(queries.queries[0].defaultAnswer, c.defaultAnswer);
            EXPECT_EQ(queries.queries[0].arguments, std::vector<MdbArgument>{file});
        }
        // No: the editor stays, with the edit.
        EXPECT_EQ(keptOpen, c.asked && c.answer == MdbNO);
        EXPECT_EQ(shown, "5A");
        if (c.afterOk.empty())
            EXPECT_FALSE(fs::exists(file));
        else
            EXPECT_EQ(firstWords(file), c.afterOk);
    }
}

// OK without an edit writes nothing, unless the file was deleted meanwhile: then the user is
// asked, and Yes writes the content that was read again.
TEST(EditContent, OkWithoutAnEditOffersToWriteADeletedFileAgain)
{
    for (const int answer : {MdbYES, MdbNO}) {
        SCOPED_TRACE(answer == MdbYES ? "Yes" : "No");
        ScratchDir dir;
        const std::string file = dir.write("ram.hex", kRam);
        QueryRecorder queries;
        queries.answers["FileDeletedOnDisk"] = answer;
        bool keptOpen = true;
        const EditRun run = edit(file, [&](CMemEditDlg& dialog) {
            fs::remove(file);
            click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
            keptOpen = dialog.isVisible();
        });
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(keptOpen) << "nothing to keep: the content is the file's";
        EXPECT_EQ(queries.identifiers(), std::vector<std::string>{"FileDeletedOnDisk"});
        if (answer == MdbYES)
            EXPECT_EQ(firstWords(file), "07 00");
        else
            EXPECT_FALSE(fs::exists(file));
    }
}

// A FILE of nothing or of blanks only starts empty, as a missing one does, and OK writes it
// in the format its extension names.
TEST(EditContent, AnEmptyFileStartsEmptyAndOkWritesItInTheFormatOfItsExtension)
{
    struct Case {
        const char* name;
        const char* held;
        char firstChar;  // of what OK writes
    };
    for (const Case& c : {Case{"empty.s", "", 'S'}, Case{"blank.mem", "\n  \r\n\t\n", '0'}, Case{"new.hex", nullptr, ':'}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.held)
            dir.write(c.name, c.held);
        const EditRun run = edit(dir.path(c.name), type5AAndOk);
        EXPECT_TRUE(run.editorShown);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readText(dir.path(c.name)).front(), c.firstChar);
        EXPECT_EQ(firstWords(dir.path(c.name)), "00 5A");
    }
}

// TMPDIR names folder while it lives.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& folder)
    {
        if (const char* saved = std::getenv("TMPDIR"))
            m_saved = saved;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolder() { m_saved ? ::setenv("TMPDIR", m_saved->c_str(), 1) : ::unsetenv("TMPDIR"); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::optional<std::string> m_saved;
};

// Records after the end record are not read: the editor tells the user when it opens, OK
// without a change leaves the file with them, and OK after a change writes it without them.
TEST(EditContent, LinesAfterTheEndRecordAreToldInTheEditorAndKeptByAnOkWithoutChange)
{
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        ScratchDir dir;
        const std::string text = kRam + "\n" + ihex(1, 0, {8});
        const std::string file = dir.write("ram.hex", text);
        QueryRecorder queries;
        HWND editor = nullptr;
        std::size_t toldBeforeEditing = 0;
        const EditRun run = edit(file, [&](CMemEditDlg& dialog) {
            editor = &dialog;
            toldBeforeEditing = queries.queries.size();
            if (change)
                type5AAndOk(dialog);
            else
                click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
        });
        EXPECT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(toldBeforeEditing, 1u);
        EXPECT_EQ(queries.queries[0].identifier, "LinesAfterEndIgnored");
        EXPECT_EQ(queries.queries[0].arguments, (std::vector<MdbArgument>{file, std::string("4")}));
        EXPECT_EQ(queries.queries[0].owner, editor);
        if (change)
            EXPECT_EQ(firstWords(file), "07 5A");
        else
            EXPECT_EQ(readText(file), text);
    }
}

struct FailedWriteBackCase {
    const char* name;
    // Breaks the write back once the editor is open; returns the failure the user is told.
    std::string (*breakWriteBack)(const ScratchDir& dir, InjectedFileSystem& system);
    bool retry; // after the failure: mends the fault and presses OK again, else Cancel
};

// A write back that fails keeps the editor open with every edit, and the user is told why:
// OK again writes them once the fault is gone, Cancel ends without them and says so.
TEST(EditContent, AFailedWriteBackKeepsTheEditorOpenWithEveryEdit)
{
    const FailedWriteBackCase cases[] = {
        {"disk_full_then_ok_again",
         [](const ScratchDir& dir, InjectedFileSystem& system) {
             // Only the first write fails.
             system.onWrite = [&system, failed = false](int fd, const void* data, std::size_t count) mutable {
                 if (std::exchange(failed, true))
                     return system.real.write(fd, data, count);
                 errno = ENOSPC;
                 return ssize_t{-1};
             };
             return dir.path("ram/ram.hex") + ": cannot write it: No space left on device";
         },
         true},
        {"folder_removed_then_cancel",
         [](const ScratchDir& dir, InjectedFileSystem&) {
             fs::remove_all(dir.path("ram"));
             return dir.path("ram/ram.hex") + ": cannot create a temporary file beside it: No such file or directory";
         },
         false},
    };
    for (const FailedWriteBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        fs::create_directory(dir.path("ram"));
        const std::string file = dir.write("ram/ram.hex", kRam);
        QueryRecorder queries;
        // A FILE gone with its folder is a change on disk: the user lets OK go on.
        queries.answers["FileChangedOnDisk"] = MdbYES;
        std::string failure;
        bool keptOpen = false;
        std::string shown;
        const EditRun run = edit(file, [&](CMemEditDlg& dialog) {
            InjectedFileSystem system;
            failure = c.breakWriteBack(dir, system);
            type5AAndOk(dialog);
            keptOpen = dialog.isVisible();
            shown = cellText(gridOf(dialog, kWrite), 2, 1);
            if (c.retry)
                click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
        });
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(shown, "5A");
        ASSERT_FALSE(queries.queries.empty());
        const Query& told = queries.queries.back();
        EXPECT_EQ(told.identifier, "SaveFailed");
        EXPECT_EQ(told.arguments, std::vector<MdbArgument>{failure});
        if (c.retry) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "zoziri-host: " + failure + "\n");
            EXPECT_EQ(firstWords(file), "07 5A");
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "zoziri-host: " + failure + "\nzoziri-host: the edits were not written back\n");
        }
        // No temporary file is left beside it.
        if (fs::exists(dir.path("ram"))) {
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("ram")), fs::directory_iterator()), 1);
        }
    }
}

// The editor cannot stay when the program is stopped: edits not yet written back go to a
// file in a new folder of the temporary folder that only the user may open, with FILE's
// permissions; without edits nothing is written.
TEST(EditContent, AStopSignalSavesTheEditsNotYetWrittenToARecoveryFile)
{
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "edited" : "not edited");
        ScratchDir dir;
        fs::create_directory(dir.path("tmp"));
        const TemporaryFolder temporary(dir.path("tmp"));
        const std::string file = dir.write("ram.hex", kRam);
        ::chmod(file.c_str(), 0600);
        const EditRun run = edit(file, [&](CMemEditDlg& dialog) {
            if (edited)
                typeIntoCell(gridOf(dialog, kWrite), 1, "5A", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
            ::raise(SIGTERM);
            QApplication::processEvents();
        });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readText(file), kRam);
        std::vector<fs::path> folders;
        for (const fs::path& entry : fs::directory_iterator(dir.path("tmp")))
            if (entry.filename().string().starts_with("zoziri-recovered-"))
                folders.push_back(entry);
        if (!edited) {
            EXPECT_EQ(run.err, "zoziri-host: stopped by signal 15\n");
            EXPECT_TRUE(folders.empty());
            continue;
        }
        ASSERT_EQ(folders.size(), 1u);
        const std::string recovery = (folders[0] / "ram.hex").string();
        EXPECT_EQ(run.err, "zoziri-host: stopped by signal 15; the edits were saved to " + recovery + "\n");
        EXPECT_EQ(firstWords(recovery), "07 5A");
        EXPECT_EQ(fs::status(folders[0]).permissions(), fs::perms::owner_all);
        EXPECT_EQ(fs::status(recovery).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// The program's own process, in a child of the test: a file-size limit below FILE's size makes
// the write back fail, not the process; the editor keeps the edits, and once the limit is
// raised OK writes them.
TEST(EditContentDeathTest, AFileSizeLimitFailsTheWriteBackAndTheEditorKeepsTheEdits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const std::string file = dir.write("ram.hex", kRam);
    const auto editUnderLimit = [&] {
        ZoziriHost::prepareProcess();
        struct rlimit limit {200 * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QueryRecorder queries;
        // 275 KB written back.
        const EditRun run = edit(
            file,
            [&](CMemEditDlg& dialog) {
                type5AAndOk(dialog);
                std::cerr << "open: " << dialog.isVisible() << ", shows " << cellText(gridOf(dialog, kWrite), 2, 1)
                          << '\n';
                limit.rlim_cur = RLIM_INFINITY;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
            },
            ram(100000, 8, 25000, 32));
        CascadeConverter back(ram(100000, 8, 25000, 32));
        back.readAll({file, CascadeConverter::UNKNOWN_FORMAT}, kWrite);
        std::cerr << run.err << "told: " << queries.identifiers().at(0) << "\nwritten: " << wordAt(back, kWrite, 1)
                  << '\n';
        std::_Exit(run.status);
    };
    // The child runs the test again, in a scratch folder of its own.
    EXPECT_EXIT(editUnderLimit(), testing::ExitedWithCode(0),
                "open: 1, shows 5A\nzoziri-host: .*ram.hex: cannot write it: File too large\ntold: SaveFailed\n"
                "written: 5A\n");
}

TEST(EditContent, AFileThatFailsWhileReadEndsBeforeTheEditorOpens)
{
    ScratchDir dir;
    const std::string file = dir.write("ram.hex", kRam);
    InjectedFileSystem system;
    system.onRead = [](int, void*, std::size_t) {
        errno = EIO;
        return ssize_t{-1};
    };
    const EditRun run = edit(file, type5AAndOk);
    EXPECT_FALSE(run.editorShown);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(file + ": the file could not be read: Input/output error"), std::string::npos) << run.err;
    EXPECT_EQ(readText(file), kRam);
}

} // namespace
