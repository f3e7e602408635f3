#include "EditorKeys.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QShortcut>

#include <utility>

namespace ZoziriEditor {

void EditorKeys::install(QWidget& dialog, const std::function<void()>& goTo, const std::function<void()>& otherPort)
{
    const std::pair<QKeyCombination, std::function<void()>> keys[] = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_G), goTo},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Tab), otherPort},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown), otherPort},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp), otherPort},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F10), [&dialog] { openMenuBar(dialog); }},
    };
    for (const auto& [key, run] : keys)
        QObject::connect(new QShortcut(QKeySequence(key), &dialog), &QShortcut::activated, &dialog, run);
}

void EditorKeys::openMenuBar(QWidget& dialog)
{
    auto* bar = dialog.findChild<QMenuBar*>();
    if (bar && !bar->actions().isEmpty())
        bar->setActiveAction(bar->actions().constFirst());
}

} // namespace ZoziriEditor
