#pragma once
// One user action's change of a memory's content, on the undo stack: it keeps what the change
// replaced (the pages it touched, their written flags, the default), never the whole memory,
// so that undo and redo each give back what the other took.

#include "OrvaneCascade.h"
#include "OrvaneRange.h"

#include <QUndoCommand>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace ZoziriEditor {

class ContentHistory;

class ContentChangeCommand : public QUndoCommand {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;

    enum Kind : int { EDIT, PASTE, FILL, CLEAR, IMPORT, RESET, DEFAULT_VALUE, FILE_WORDS };
    using Action = std::function<void()>;
    // Exchanges a value outside the memory that the change set with the one it replaced.
    using Exchange = std::function<void()>;

    // Who pushed the step, and is told of each of its undos and redos.
    class Observer {
    public:
        // The memory changed as command says, by an undo (undone) or a redo.
        virtual void exchanged(const ContentChangeCommand& command, bool undone) = 0;
        // Whether steps may merge now.
        virtual bool merging() const = 0;

    protected:
        ~Observer() = default;
    };

    // The change is action over [first, last] of port; it runs at the first redo(), after what
    // it will replace is taken: those words' pages (IMPORT and RESET: every page; DEFAULT_VALUE:
    // the default alone). Default value changes of one visit to the default edit (the same
    // visit number, the same port) merge into one step.
    ContentChangeCommand(CascadeConverter& converter, MemoryPort port, Kind kind, std::uint32_t first,
                         std::uint32_t last, Action action, int visit = 0);
    // A change made already (an import that first had to succeed): before is what it replaced,
    // taken as the other constructor would; the first redo() does nothing.
    ContentChangeCommand(CascadeConverter& converter, MemoryPort port, Kind kind, std::uint32_t first,
                         std::uint32_t last, OrvaneCascade::ContentSnapshot before, int visit = 0);

    // A value beside the content that undo and redo give back with it (an import's base):
    // exchange runs at every undo and every later redo.
    void exchangeAlso(Exchange exchange) { m_exchangeAlso = std::move(exchange); }

    // What the change replaces, as the first constructor takes it.
    static OrvaneCascade::ContentSnapshot takeBefore(CascadeConverter& converter, MemoryPort port, Kind kind,
                                                     std::uint32_t first, std::uint32_t last);

    // Makes the change if it was not made yet: all or nothing, an exception of the action leaves
    // the memory as it was and goes on to the caller.
    void apply();
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    Kind kind() const noexcept { return m_kind; }
    MemoryPort port() const noexcept { return m_port; }
    std::uint32_t first() const noexcept { return m_first; }
    std::uint32_t last() const noexcept { return m_last; }
    std::uint32_t wordCount() const noexcept { return m_last - m_first + 1; }
    // What keeping the step costs: the pages it holds.
    std::size_t savedBytes() const noexcept { return m_saved.byteSize(); }
    // "edit", "paste", "fill", "clear", "import", "reset", "default value", "taking from the file".
    static const char* kindName(Kind kind);

private:
    friend class ContentHistory;

    // Gives the saved content back and keeps what it replaced; a snapshot from before a change of
    // shape gives nothing back and the step is left to be dropped.
    void exchange(bool undone);
    // A command of its own holding this one's step, made and pushed already, for a new stack.
    std::unique_ptr<ContentChangeCommand> takeOver();

    CascadeConverter& m_converter;
    OrvaneCascade::CascadeRange m_range;
    MemoryPort m_port;
    Kind m_kind;
    std::uint32_t m_first;
    std::uint32_t m_last;
    Action m_action;
    int m_visit;
    bool m_applied;
    bool m_pushed = false;
    OrvaneCascade::ContentSnapshot m_saved;
    Exchange m_exchangeAlso;
    Observer* m_observer = nullptr;  // set by the history that pushed it
};

} // namespace ZoziriEditor
