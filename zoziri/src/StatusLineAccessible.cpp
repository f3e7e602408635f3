#include "StatusLineAccessible.h"

#include <QLabel>

#include <mutex>

namespace ZoziriEditor {

namespace {

constexpr char kStatusLine[] = "zoziriStatusLine";

} // namespace

StatusLineAccessible::StatusLineAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

void StatusLineAccessible::mark(QLabel& line)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&StatusLineAccessible::create); });
    line.setProperty(kStatusLine, true);
}

QAccessibleInterface* StatusLineAccessible::create(const QString&, QObject* object)
{
    auto* line = qobject_cast<QLabel*>(object);
    return line && line->property(kStatusLine).toBool() ? new StatusLineAccessible(line) : nullptr;
}


} // namespace ZoziriEditor
