// zoziri-host's editor command as a script runs it: the screenshot, and what it does to FILE.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "HostProgramRun.h"

#include <gtest/gtest.h>

#include <string>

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

TEST_F(EditCommandTest, ScreenshotOfAFileWritesNothingBack)
{
    const QByteArray content = ":0100000007F8\n:00000001FF\n";
    write("ram.hex", content);
    EXPECT_EQ(runHostProgram(quoted(path("ram.hex")) + " --screenshot " + quoted(path("a.png"))).status, 0);
    EXPECT_EQ(read("ram.hex"), content);
    EXPECT_EQ(runHostProgram(quoted(path("new.s")) + " --screenshot " + quoted(path("b.png"))).status, 0);
    EXPECT_FALSE(QFile::exists(path("new.s")));
}

TEST_F(EditCommandTest, FilesThatCannotBeEditedEndBeforeTheEditorOpens)
{
    write("broken.hex", ":0100000007F9\n");
    write("plain", ":0100000007F8\n");
    struct Case {
        const char* file;
        int status;
        const char* says;
    };
    for (const Case c : {Case{"broken.hex", 1, "broken.hex, line 1"}, Case{"plain", 2, "needs an extension"},
                         Case{"new.txt", 2, "cannot tell the format"}}) {
        const Result result = runHostProgram(quoted(path(c.file)) + " --screenshot " + quoted(path("c.png")));
        EXPECT_EQ(result.status, c.status) << c.file;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        EXPECT_FALSE(QFile::exists(path("c.png")));
    }
}

} // namespace
