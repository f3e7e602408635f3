#include "HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kelfa {

namespace {

QString topicPath(const QString& book, int topic)
{
    return QStringLiteral(":/kelfa/help/%1/%2.html").arg(book).arg(topic);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setWindowTitle(tr("Help"));
    setObjectName(QStringLiteral("kelfaHelpWindow"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 640);
}

bool HelpWindow::showTopic(const QString& book, int topic)
{
    const QString path = topicPath(book, topic);
    if (!QFile::exists(path)) {
        m_browser->setPlainText(tr("No help is available for topic %1 of the book \"%2\".").arg(topic).arg(book));
        return false;
    }
    m_browser->setSource(QUrl(QStringLiteral("qrc") + path));
    return true;
}

} // namespace kelfa
