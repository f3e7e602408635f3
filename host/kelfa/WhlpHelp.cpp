#include "WhlpHelp.h"

#include "HelpWindow.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>

namespace {

// The help window must take input while a modal dialog runs: it belongs to that dialog
// then, and a new window is made when the modal one changes. Closing only hides it.
kelfa::HelpWindow* helpWindow()
{
    static QPointer<kelfa::HelpWindow> window;
    QWidget* owner = QApplication::activeModalWidget();
    if (window && window->parentWidget() != owner)
        delete window.data();
    if (!window) {
        window = new kelfa::HelpWindow(owner);
        window->setModal(false);
    }
    return window;
}

} // namespace

int WhlpDoHelp(const char* book, int topic)
{
    const QString bookKey = QString::fromUtf8(book ? book : "");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Help topic %d of \"%s\" needs a window.\n", topic, bookKey.toLocal8Bit().constData());
        return 1;
    }
    kelfa::HelpWindow* window = helpWindow();
    const bool found = window->showTopic(bookKey, topic);
    window->show();
    window->raise();
    window->activateWindow();
    return found ? 0 : 1;
}
