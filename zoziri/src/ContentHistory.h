#pragma once
// The dialog's history of content changes over its undo stack: each change is made all or
// nothing before it is pushed, and the pages the steps keep stay within a budget, the oldest
// steps dropped first. It tells each undo and redo, so that the grid can show the change.

#include "ContentChangeCommand.h"

#include "OrvaneCascade.h"

#include <QObject>
#include <QUndoStack>

#include <cstddef>
#include <memory>

namespace ZoziriEditor {

class ContentHistory : public QObject, private ContentChangeCommand::Observer {
    Q_OBJECT
public:
    // A small memory's history keeps this much at least, so that its few pages, each of them
    // touched by every change, still hold many steps.
    static constexpr std::size_t kMinimumBudget = std::size_t{16} << 20;

    ContentHistory(QUndoStack& stack, std::size_t budgetBytes, QObject* parent = nullptr);

    // Beside one image, room for the steps of constant fills, which keep a page or two each:
    // a step that kept the whole image leaves room for many more of them.
    static constexpr std::size_t kFillRoom = 64 * OrvaneCascade::CopyOnWriteBytes::kMaxPageBytes;

    // The memory's own size (image and written flags) and kFillRoom, or kMinimumBudget when
    // that is larger.
    static std::size_t budgetFor(OrvaneCascade::CascadeConverter& converter);

    // Makes the change (an exception leaves memory and stack as they were), pushes it, and drops
    // the oldest steps while the steps keep more than the budget; the newest step always stays.
    void push(std::unique_ptr<ContentChangeCommand> command);
    std::size_t budget() const noexcept { return m_budget; }
    void setBudget(std::size_t budgetBytes) noexcept { m_budget = budgetBytes; }
    // What the stack's steps keep.
    std::size_t savedBytes() const;

signals:
    void stepped(const ZoziriEditor::ContentChangeCommand& command, bool undone);
    // The memory changed as command says: it was made, undone or redone.
    void changed(const ZoziriEditor::ContentChangeCommand& command);
    void stepsDropped(int count);

private:
    void exchanged(const ContentChangeCommand& command, bool undone) override;
    bool merging() const override { return !m_rebuilding; }
    void dropOldest();

    QUndoStack& m_stack;
    std::size_t m_budget;
    bool m_rebuilding = false;  // the kept steps go back on the stack: none merges
};

} // namespace ZoziriEditor
