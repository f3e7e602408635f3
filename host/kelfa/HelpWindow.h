#pragma once

#include <QDialog>

class QTextBrowser;

namespace kelfa {

// The help window: one page of a help book in a browser; links move within the book.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent);

    // Shows the page; false when the book has no such topic.
    bool showTopic(const QString& book, int topic);

private:
    QTextBrowser* m_browser;
};

} // namespace kelfa
