// zoziri-host's editor command as a script runs it: the screenshot, and what it does to FILE.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "HostProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Result = HostProgramResult;

std::string quoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

class EditCommandTest : public testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    void write(const char* name, const QByteArray& content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(EditCommandTest, ScreenshotRendersTheEditorOnTheExampleRam)
{
    for (const char* command : {"", "edit ", "--radix bin,dec "}) {
        const QString png = path("editor.png");
        QFile::remove(png);
        const Result result = runHostProgram(command + std::string("--screenshot ") + quoted(png));
        EXPECT_EQ(result.status, 0) << command << result.output;
        const QImage image(png);
        ASSERT_FALSE(image.isNull()) << command;
        EXPECT_GT(image.width(), 300);
        EXPECT_GT(image.height(), image.width());
    }
}

// The window opens at the size asked for, and a size below its smallest gives the smallest.
TEST_F(EditCommandTest, ScreenshotRendersTheWindowAtTheSizeAskedForNotBelowItsSmallest)
{
    ASSERT_EQ(runHostProgram("--screenshot " + quoted(path("smallest.png"))).status, 0);
    const QSize smallest = QImage(path("smallest.png")).size();
    ASSERT_FALSE(smallest.isEmpty());
    struct Asked {
        const char* size;
        QSize shown;
    };
    for (const Asked& asked : {Asked{"1100x900", {1100, 900}}, Asked{"200x200", smallest},
                               Asked{"1100x200", {1100, smallest.height()}}}) {
        const QString png = path("sized.png");
        QFile::remove(png);
        const Result result = runHostProgram("--ram 1024x576 --size " + std::string(asked.size) + " --screenshot "
                                             + quoted(png));
        EXPECT_EQ(result.status, 0) << asked.size << result.output;
        EXPECT_EQ(QImage(png).size(), asked.shown) << asked.size;
    }
}

TEST_F(EditCommandTest, ScreenshotOfAFileWritesNothingBack)
{
    const QByteArray content = ":0100000007F8\n:00000001FF\n";
    write("ram.hex", content);
    EXPECT_EQ(runHostProgram(quoted(path("ram.hex")) + " --screenshot " + quoted(path("a.png"))).status, 0);
    EXPECT_EQ(read("ram.hex"), content);
    EXPECT_EQ(runHostProgram(quoted(path("new.s")) + " --screenshot " + quoted(path("b.png"))).status, 0);
    EXPECT_FALSE(QFile::exists(path("new.s")));
}

// OK would write FILE without them: the user is told before the editor opens.
TEST_F(EditCommandTest, LinesAfterTheEndRecordAreToldBeforeTheEditorOpens)
{
    write("ram.hex", ":0100000007F8\n:00000001FF\n:0100010008F6\n");
    const Result result = runHostProgram(quoted(path("ram.hex")) + " --screenshot " + quoted(path("a.png")));
    EXPECT_EQ(result.status, 0);
    // Qt's own notes on the offscreen platform share the output.
    EXPECT_NE(result.output.find("zoziri-host: warning: " + path("ram.hex").toStdString()
                                 + ": line 3 and after follow the end record and are ignored\n"),
              std::string::npos)
        << result.output;
}

TEST_F(EditCommandTest, FilesThatCannotBeReadOrWrittenBackEndBeforeTheEditorOpens)
{
    write("broken.hex", ":0100000007F9\n");
    write("plain", ":0100000007F8\n");
    write("locked.hex", ":0100000007F8\n");
    QFile::setPermissions(path("locked.hex"), {});
    QFile::link(path("loop2.hex"), path("loop1.hex"));
    QFile::link(path("loop1.hex"), path("loop2.hex"));
    QDir(dir.path()).mkdir("folder.hex");
    ASSERT_EQ(::mkfifo(path("fifo.hex").toLocal8Bit().constData(), 0666), 0);
    struct Case {
        const char* file;
        int status;
        std::string says;
    };
    std::vector<Case> cases = {
        {"broken.hex", 1, "broken.hex, line 1"},
        {"plain", 2, "plain needs an extension naming its format: .hex, .ihex, .ihx, .s, .srec, .s19, .s28, .s37, .mot, .mem, .bin, .mif or .coe\n"},
        {"new.txt", 2, "cannot tell the format of " + path("new.txt").toStdString()
                           + " from its extension: use .hex, .ihex, .ihx, .s, .srec, .s19, .s28, .s37, .mot, .mem, .bin, .mif or .coe\n"},
        {"loop1.hex", 1, "loop1.hex: cannot open it: Too many levels of symbolic links"},
        {"folder.hex", 1, "folder.hex: cannot write it: it is a folder"},
        // Opened, it would wait for a writer, and give its content only once.
        {"fifo.hex", 1, "fifo.hex: cannot edit it: it is not a regular file"},
        {"plain/new.hex", 1, "plain/new.hex: cannot open it: Not a directory"},
        {"missing/new.hex", 1, "missing/new.hex: cannot create a temporary file beside it: No such file or directory"},
    };
    // A privileged process reads and writes any file: a privileged test runs the program as
    // nobody, through setpriv.
    write("read-only.hex", ":0100000007F8\n");
    QFile::setPermissions(path("read-only.hex"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    std::string asUser;
    if (::geteuid() == 0) {
        if (!hostProgramRunsAsNobody())
            GTEST_SKIP() << "the program's folder is closed to other users";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        QFile::setPermissions(dir.path(), QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadOwner
                                              | QFile::WriteOwner | QFile::ExeOwner);
        // nobody's files, but for the locked one.
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            if (name != "locked.hex") {
                ASSERT_EQ(::lchown(path(name.toLocal8Bit().constData()).toLocal8Bit().constData(), 65534, 65534), 0);
            }
    }
    cases.push_back({"locked.hex", 1, "locked.hex: cannot write it: Permission denied"});
    cases.push_back({"read-only.hex", 1, "read-only.hex: cannot write it: Permission denied"});
    for (const Case& c : cases) {
        const Result result = runShellCommand(asUser + hostProgramCommand() + " " + quoted(path(c.file))
                                              + " --screenshot " + quoted(path("c.png")));
        EXPECT_EQ(result.status, c.status) << c.file;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        EXPECT_FALSE(QFile::exists(path("c.png")));
    }
    EXPECT_TRUE(QFileInfo(path("loop1.hex")).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 8);
}

// The edits could not be written back at a base from which the RAM ends past 0xFFFFFFFF: refused
// as convert refuses it, before the editor opens, and the file stays as it was.
TEST_F(EditCommandTest, ABaseTheFileCannotReachEndsBeforeTheEditorOpens)
{
    const QByteArray high = ":02000004FFFFFC\n:01FF000007F9\n:00000001FF\n";
    write("high.hex", high);
    for (const char* file : {"high.hex", "new.hex"}) {
        const Result result = runShellCommand(hostProgramCommand() + " edit " + quoted(path(file))
                                              + " --ram 1024x8/256x32 --base 0xFFFFFF00 --screenshot " + quoted(path("c.png")));
        EXPECT_EQ(result.status, 1) << file;
        EXPECT_NE(result.output.find(std::string(file) + ": the memory's 1024 bytes from base address 0xFFFFFF00 end past "
                                                         "0xFFFFFFFF, the highest address of an Intel-Hex file"),
                  std::string::npos)
            << result.output;
        EXPECT_FALSE(QFile::exists(path("c.png"))) << "the editor opened";
    }
    EXPECT_EQ(read("high.hex"), high);
    EXPECT_FALSE(QFile::exists(path("new.hex")));
    const Result fits = runShellCommand(hostProgramCommand() + " edit " + quoted(path("high.hex"))
                                        + " --ram 256x8/64x32 --base 0xFFFFFF00 --screenshot " + quoted(path("c.png")));
    EXPECT_EQ(fits.status, 0) << fits.output;
}

TEST_F(EditCommandTest, WithoutADisplayTheEditorSaysSoAndTheScreenshotStillRenders)
{
    write("ram.hex", ":0100000007F8\n");
    const std::string noDisplay = "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; ";
    const Result edit = runHostProgram(quoted(path("ram.hex")), noDisplay);
    EXPECT_EQ(edit.status, 2);
    EXPECT_NE(edit.output.find("zoziri-host: the editor needs a display; --screenshot PNG renders it without one\n"),
              std::string::npos)
        << edit.output;
    const Result shot = runHostProgram(quoted(path("ram.hex")) + " --screenshot " + quoted(path("shot.png")), noDisplay);
    EXPECT_EQ(shot.status, 0) << shot.output;
    EXPECT_FALSE(QImage(path("shot.png")).isNull());
}

} // namespace
