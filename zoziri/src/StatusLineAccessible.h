#pragma once
// A status line as assistive tools see it: a status bar (a polite live region, as a web page's
// "status" role is), so that a reader tells each new name its owner gives it, where a plain
// label's changes go unheard while the focus is elsewhere.

#include <QAccessibleWidget>

class QLabel;

namespace ZoziriEditor {

class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(QLabel* line);

    // Makes line a status line to assistive tools; called before anything asks for its interface,
    // which Qt keeps once made.
    static void mark(QLabel& line);
    // For QAccessible::installFactory: the interface of a label marked as a status line.
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

} // namespace ZoziriEditor
