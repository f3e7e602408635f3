#include "ContentChangeCommand.h"

#include <stdexcept>
#include <utility>

namespace ZoziriEditor {

namespace {

struct KindText {
    ContentChangeCommand::Kind kind;
    const char* name;   // for the status line
    const char* title;  // for the Edit menu's "Undo Paste"
};
constexpr KindText kKindTexts[] = {
    {ContentChangeCommand::EDIT, "edit", "Edit"},
    {ContentChangeCommand::PASTE, "paste", "Paste"},
    {ContentChangeCommand::FILL, "fill", "Fill"},
    {ContentChangeCommand::CLEAR, "clear", "Clear"},
    {ContentChangeCommand::IMPORT, "import", "Import"},
    {ContentChangeCommand::RESET, "reset", "Reset"},
    {ContentChangeCommand::DEFAULT_VALUE, "default value", "Default Value"},
    {ContentChangeCommand::FILE_WORDS, "taking from the file", "Take Words from File"},
};

const KindText& kindText(ContentChangeCommand::Kind kind)
{
    for (const KindText& text : kKindTexts)
        if (text.kind == kind)
            return text;
    throw std::invalid_argument("EXCEPTION: Unknown content change encountered!");
}

// The stack merges commands of one id only; every other command keeps -1, Qt's "never merges".
constexpr int kDefaultValueId = 1;

} // namespace

ContentChangeCommand::ContentChangeCommand(CascadeConverter& converter, MemoryPort port, Kind kind,
                                           std::uint32_t first, std::uint32_t last, Action action, int visit)
    : m_converter(converter), m_range(converter, port), m_port(port), m_kind(kind), m_first(first), m_last(last),
      m_action(std::move(action)), m_visit(visit), m_applied(false)
{
    setText(QString::fromLatin1(kindText(kind).title));
}

ContentChangeCommand::ContentChangeCommand(CascadeConverter& converter, MemoryPort port, Kind kind,
                                           std::uint32_t first, std::uint32_t last,
                                           OrvaneCascade::ContentSnapshot before, int visit)
    : m_converter(converter), m_range(converter, port), m_port(port), m_kind(kind), m_first(first), m_last(last),
      m_visit(visit), m_applied(true), m_saved(std::move(before))
{
    setText(QString::fromLatin1(kindText(kind).title));
}

OrvaneCascade::ContentSnapshot ContentChangeCommand::takeBefore(CascadeConverter& converter, MemoryPort port,
                                                                Kind kind, std::uint32_t first, std::uint32_t last)
{
    const OrvaneCascade::CascadeRange range(converter, port);
    switch (kind) {
    case IMPORT:
    case RESET:
        return range.snapshotAll();
    case DEFAULT_VALUE:
        return range.snapshotDefault();
    case EDIT:
    case PASTE:
    case FILL:
    case CLEAR:
    case FILE_WORDS:
        break;
    }
    return range.snapshot(first, last);
}

const char* ContentChangeCommand::kindName(Kind kind)
{
    return kindText(kind).name;
}

void ContentChangeCommand::apply()
{
    if (m_applied)
        return;
    OrvaneCascade::ContentSnapshot before = takeBefore(m_converter, m_port, m_kind, m_first, m_last);
    try {
        m_action();
    } catch (...) {
        m_range.restore(std::move(before));
        throw;
    }
    m_saved = std::move(before);
    m_applied = true;
    m_action = nullptr;
}

void ContentChangeCommand::redo()
{
    // The stack's first redo is the push: the change is made then, or was made before.
    if (!m_pushed) {
        apply();
        m_pushed = true;
        return;
    }
    exchange(false);
}

void ContentChangeCommand::undo()
{
    exchange(true);
}

void ContentChangeCommand::exchange(bool undone)
{
    try {
        m_saved = m_range.restore(std::move(m_saved));
    } catch (const std::logic_error&) {
        setObsolete(true);
        return;
    }
    if (m_exchangeAlso)
        m_exchangeAlso();
    if (m_observer)
        m_observer->exchanged(*this, undone);
}

int ContentChangeCommand::id() const
{
    return m_kind == DEFAULT_VALUE ? kDefaultValueId : -1;
}

bool ContentChangeCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = dynamic_cast<const ContentChangeCommand*>(other);
    // This step keeps the default from before the visit; the later one's is dropped with it.
    return later && later->m_kind == DEFAULT_VALUE && m_kind == DEFAULT_VALUE && m_visit != 0
           && later->m_visit == m_visit && later->m_port == m_port && (!m_observer || m_observer->merging());
}

std::unique_ptr<ContentChangeCommand> ContentChangeCommand::takeOver()
{
    auto successor = std::make_unique<ContentChangeCommand>(m_converter, m_port, m_kind, m_first, m_last,
                                                            std::move(m_saved), m_visit);
    successor->m_exchangeAlso = std::move(m_exchangeAlso);
    successor->m_observer = m_observer;
    return successor;
}

} // namespace ZoziriEditor
