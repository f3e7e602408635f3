#pragma once
// The one QApplication of a GUI test process, made on first use. A message box that no test
// step expects fails the test at once, with its text, and is closed: a box nobody answers
// never holds a test until its timeout. The application's settings (the windows' kept sizes)
// live in a configuration folder of the process's own, never the user's, and it and the
// programs it runs start with none.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Message boxes that the running steps expect and answer themselves.
inline int& expectedMessageBoxes()
{
    static int count = 0;
    return count;
}

// While it lives, message boxes are the steps' own.
class ExpectedMessageBoxes {
public:
    ExpectedMessageBoxes() { ++expectedMessageBoxes(); }
    ~ExpectedMessageBoxes() { --expectedMessageBoxes(); }
    ExpectedMessageBoxes(const ExpectedMessageBoxes&) = delete;
    ExpectedMessageBoxes& operator=(const ExpectedMessageBoxes&) = delete;
};

class UnexpectedMessageBoxWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (box && expectedMessageBoxes() == 0) {
            ADD_FAILURE() << "an unexpected message box: \"" << box->text().toStdString() << "\" ("
                          << box->detailedText().toStdString() << ")";
            // Queued: the box's own loop, once running, closes it.
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The process's configuration folder ($XDG_CONFIG_HOME), removed at exit.
inline const QTemporaryDir& testConfigurationFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "zoziri_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the static destructors crashes at exit.
    static auto* app = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(testConfigurationFolder().path()));
        auto* application = new QApplication(argc, argv);
        application->setOrganizationName(QStringLiteral("zoziri-tests"));
        application->installEventFilter(new UnexpectedMessageBoxWatch(application));
        return application;
    }();
    return *app;
}
