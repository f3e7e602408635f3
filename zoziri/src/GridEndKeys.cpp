#include "GridEndKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ZoziriEditor {

namespace {

// Home or End alone or with Shift (on the keypad too); Ctrl or Alt keep their own meaning.
bool goesToAnEnd(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers others = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return (key.key() == Qt::Key_Home || key.key() == Qt::Key_End) && others == Qt::NoModifier;
}

} // namespace

GridEndKeys::GridEndKeys(QWidget& grid) : QObject(&grid)
{
    grid.installEventFilter(this);
}

bool GridEndKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !goesToAnEnd(*static_cast<QKeyEvent*>(event)))
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    QKeyEvent toTheEnd(QEvent::KeyPress, key.key(), key.modifiers() | Qt::ControlModifier, key.text(),
                       key.isAutoRepeat(), static_cast<quint16>(key.count()));
    QCoreApplication::sendEvent(watched, &toTheEnd);
    event->setAccepted(toTheEnd.isAccepted());
    return true;
}

} // namespace ZoziriEditor
