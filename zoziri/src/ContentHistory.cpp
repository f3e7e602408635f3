#include "ContentHistory.h"

#include "ContentChangeCommand.h"

#include "OrvaneRange.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace ZoziriEditor {

namespace {

ContentChangeCommand* commandAt(const QUndoStack& stack, int index)
{
    // Only this history's commands are pushed on the stack.
    return static_cast<ContentChangeCommand*>(const_cast<QUndoCommand*>(stack.command(index)));
}

} // namespace

ContentHistory::ContentHistory(QUndoStack& stack, std::size_t budgetBytes, QObject* parent)
    : QObject(parent), m_stack(stack), m_budget(budgetBytes)
{
}

std::size_t ContentHistory::budgetFor(OrvaneCascade::CascadeConverter& converter)
{
    const OrvaneCascade::CascadeRange range(converter, OrvaneCascade::CascadeConverter::WRITE_PORT);
    return std::max(range.contentBytes() + kFillRoom, kMinimumBudget);
}

void ContentHistory::push(std::unique_ptr<ContentChangeCommand> command)
{
    command->apply();
    command->m_observer = this;
    // Before the stack may merge it away.
    emit changed(*command);
    m_stack.push(command.release());
    dropOldest();
}

void ContentHistory::exchanged(const ContentChangeCommand& command, bool undone)
{
    emit changed(command);
    emit stepped(command, undone);
}

std::size_t ContentHistory::savedBytes() const
{
    std::size_t bytes = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        bytes += commandAt(m_stack, i)->savedBytes();
    return bytes;
}

void ContentHistory::dropOldest()
{
    // A push leaves no step to redo, so every step on the stack is made: the newest ones are
    // put back as they are.
    const int count = m_stack.count();
    std::size_t total = savedBytes();
    int dropped = 0;
    while (total > m_budget && dropped < count - 1)
        total -= commandAt(m_stack, dropped++)->savedBytes();
    if (dropped == 0)
        return;
    std::vector<std::unique_ptr<ContentChangeCommand>> kept;
    for (int i = dropped; i < count; ++i)
        kept.push_back(commandAt(m_stack, i)->takeOver());
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    m_stack.clear();
    for (std::unique_ptr<ContentChangeCommand>& command : kept)
        m_stack.push(command.release());
    emit stepsDropped(dropped);
}

} // namespace ZoziriEditor
