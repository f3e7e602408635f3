// The host's help window and folder chooser, driven as a user would.

#include "KelfaBrowseDirectory.h"
#include "WhlpHelp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QList<QWidget*> helpWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "kelfaHelpWindow" && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

TEST(WhlpHelpTest, OpensTheEditorsTopicInOneNonModalWindow)
{
    testApplication();
    EXPECT_EQ(WhlpDoHelp("quillet", 1310), 0);
    EXPECT_EQ(WhlpDoHelp("quillet", 1310), 0);
    const QList<QWidget*> windows = helpWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_FALSE(windows[0]->isModal());
    auto* browser = windows[0]->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    const QString page = browser->toPlainText();
    for (const char* subject : {"Write Port View", "Radix", "Go To Address", "Default Data Value", "Reset all values",
                                "Export Memory Content", "Keyboard"})
        EXPECT_TRUE(page.contains(subject)) << subject;
    windows[0]->close();
}

TEST(WhlpHelpTest, AnUnknownTopicSaysSo)
{
    testApplication();
    EXPECT_EQ(WhlpDoHelp("quillet", 9999), 1);
    const QList<QWidget*> windows = helpWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->findChild<QTextBrowser*>()->toPlainText().contains("No help"));
    windows[0]->close();
}

// Runs action on the folder chooser as soon as it is shown.
void onFolderChooser(std::function<void(QFileDialog*)> action)
{
    auto* poll = new QTimer(&testApplication());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(dialog);
    });
    poll->start(0);
}

TEST(KelfaBrowseDirectoryTest, ChosenFolderReplacesTheTextAndCancelKeepsIt)
{
    testApplication();
    QTemporaryDir start;
    QTemporaryDir target;
    ASSERT_TRUE(start.isValid() && target.isValid());

    std::string folder = start.path().toStdString();
    QString shownCaption;
    QString shownDirectory;
    onFolderChooser([&](QFileDialog* dialog) {
        shownCaption = dialog->windowTitle();
        shownDirectory = dialog->directory().absolutePath();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(target.path());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    EXPECT_EQ(KelfaBrowseDirectory("Select export folder", folder, nullptr), TRUE);
    EXPECT_EQ(shownCaption, "Select export folder");
    EXPECT_EQ(shownDirectory, start.path());
    EXPECT_EQ(folder, target.path().toStdString());

    onFolderChooser([](QFileDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(KelfaBrowseDirectory("Select export folder", folder, nullptr), FALSE);
    EXPECT_EQ(folder, target.path().toStdString());
}

} // namespace
