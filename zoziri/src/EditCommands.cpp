#include "EditCommands.h"

#include "AddressText.h"
#include "CFindWordDlg.h"
#include "CGridHexEditor.h"
#include "EditStatusText.h"
#include "WordListText.h"
#include "WordRefusalMessage.h"
#include "ZoziriMessages.h"
#include "ZoziriResources.h"

#include "CMenu.h"
#include "CWnd.h"

#include "MdbMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace ZoziriEditor {

using OrvaneUtils::UnlimitedVoid;

namespace {

using Target = EditCommands::Target;

bool hasTargetWords(const EditCommands&, const Target& target)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    return target.grid->getTargetAddresses(first, last);
}


// The clipboard's text as UTF-8 bytes: a copy of ours is held once, as those bytes, and read
// without a conversion; another program's text is converted once.
constexpr char kUtf8Text[] = "text/plain;charset=utf-8";
constexpr char kPlainText[] = "text/plain";

QByteArray clipboardText()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return QByteArray();
    const QByteArray bytes = mime->data(kUtf8Text);
    return bytes.isEmpty() ? mime->text().toUtf8() : bytes;
}

bool canPaste(const EditCommands& commands, const Target& target)
{
    return hasTargetWords(commands, target) && !clipboardText().isEmpty();
}

std::string decimalText(std::size_t value)
{
    // Not std::to_string: its digit table would bind the module to a library it cannot unload.
    return NumGeneral::removeLeadingZeros(NumGeneral::uLongToNumString(std::uint32_t(value), 10));
}

// When each Edit command can act; null for always.
struct EditCommand {
    int id;
    bool (*canAct)(const EditCommands&, const Target&);
};

// Find again looks for a word, whatever radix the view shows it in.
bool canFindAgain(const EditCommands& commands, const Target&)
{
    return commands.hasFindWord();
}

// Commands that take or give words as text act in the view's radix too; where it cannot show
// the port's words, they say so (canTellWords), so that they are never dead for no reason.
constexpr EditCommand kEditCommands[] = {
    {ID_EDIT_COPY, &hasTargetWords},    {ID_EDIT_PASTE, &canPaste},
    {ID_EDIT_FILL, &hasTargetWords},    {ID_EDIT_CLEAR, &hasTargetWords},
    {ID_EDIT_SELECT_ALL, nullptr},      {ID_EDIT_FIND, nullptr},
    {ID_EDIT_FIND_NEXT, &canFindAgain}, {ID_EDIT_FIND_PREVIOUS, &canFindAgain},
};

// Only these steps change the default: the others leave the default edits' texts as typed.
constexpr EditCommands::Kind kDefaultChanges[] = {ContentChangeCommand::DEFAULT_VALUE, ContentChangeCommand::RESET,
                                                  ContentChangeCommand::IMPORT};

// Current-cell changes and redraws apply at once.
constexpr UINT kLayoutFlags = GX_UPDATENOW;

} // namespace

EditCommands::EditCommands(CascadeConverter& converter, CWnd* owner)
    : m_converter(converter),
      m_owner(owner),
      m_ranges{OrvaneCascade::CascadeRange(converter, CascadeConverter::WRITE_PORT),
               OrvaneCascade::CascadeRange(converter, CascadeConverter::READ_PORT)},
      m_history(m_stack, ContentHistory::budgetFor(converter))
{
    QObject::connect(&m_history, &ContentHistory::stepped, this, &EditCommands::stepped);
    QObject::connect(&m_history, &ContentHistory::stepsDropped, this,
                     [this](int count) { emit note(EditStatusText::stepsDropped(count)); });
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::clipboardChanged);
}

EditCommands::~EditCommands() = default;

OrvaneCascade::CascadeRange& EditCommands::rangeOf(MemoryPort port)
{
    return m_ranges.at(port);
}

void EditCommands::attachGrid(MemoryPort port, CGridHexEditor& grid)
{
    m_grids.at(port) = &grid;
    grid.setContentRange(&rangeOf(port));
    grid.setWordStore([this, port](std::uint32_t address, const UnlimitedVoid& word) {
        changeContent(port, ContentChangeCommand::EDIT, address, address,
                      [this, port, address, word] { m_converter.getMemory(port)[address] = word; });
    });
}

void EditCommands::attachMenu(CMenu& menu)
{
    m_menu = &menu;
    const std::pair<int, QAction*> history[] = {
        {ID_EDIT_UNDO, m_stack.createUndoAction(menu.menuBar(), QStringLiteral("&Undo"))},
        {ID_EDIT_REDO, m_stack.createRedoAction(menu.menuBar(), QStringLiteral("&Redo"))},
    };
    for (const auto& [id, action] : history) {
        QAction* item = menu.findCommand(UINT(id));
        QMenu* popup = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
        if (!popup)
            continue;
        action->setShortcuts(item->shortcuts());
        action->setData(id);
        popup->insertAction(item, action);
        delete item;
    }
    // The data column's context menu: the Edit menu's own items.
    QAction* selectAll = menu.findCommand(ID_EDIT_SELECT_ALL);
    if (auto* edit = selectAll ? qobject_cast<QMenu*>(selectAll->parent()) : nullptr) {
        auto* context = new QMenu(menu.menuBar());
        context->addActions(edit->actions());
        for (CGridHexEditor* grid : m_grids) {
            if (grid)
                grid->SetContextMenu(context);
        }
    }
}

void EditCommands::clearHistory()
{
    m_stack.clear();
    // The bound is the shape's in use, which may have changed.
    m_history.setBudget(ContentHistory::budgetFor(m_converter));
}

void EditCommands::restart()
{
    clearHistory();
    m_findWord.reset();
}

bool EditCommands::canAct(int id, const Target& target) const
{
    for (const EditCommand& command : kEditCommands) {
        if (command.id == id)
            return !command.canAct || command.canAct(*this, target);
    }
    return true;
}

void EditCommands::updateEnabled(const Target& target)
{
    if (!m_menu)
        return;
    for (const EditCommand& command : kEditCommands) {
        if (QAction* action = m_menu->findCommand(UINT(command.id)))
            action->setEnabled(canAct(command.id, target));
    }
}

void EditCommands::changeContent(MemoryPort port, Kind kind, std::uint32_t first, std::uint32_t last,
                                 const ContentChangeCommand::Action& action)
{
    // The action runs once, inside push: what it refers to is still alive then.
    m_history.push(std::make_unique<ContentChangeCommand>(m_converter, port, kind, first, last, action));
}

void EditCommands::reset(MemoryPort port)
{
    OrvaneMemory::MemoryInterface& memory = m_converter.getMemory(port);
    changeContent(port, ContentChangeCommand::RESET, 0, memory.getDataDepth() - 1, [this, port, &memory] {
        memory.eraseAllData();
        m_converter.setDefaultWord(UnlimitedVoid(0, memory.getDataWidth()), port);
    });
}

void EditCommands::changeDefault(MemoryPort port, const UnlimitedVoid& word)
{
    m_history.push(std::make_unique<ContentChangeCommand>(
        m_converter, port, ContentChangeCommand::DEFAULT_VALUE, 0, m_converter.getMemory(port).getDataDepth() - 1,
        [this, port, word] { m_converter.setDefaultWord(word, port); }, m_defaultVisit));
}

bool EditCommands::changesDefault(Kind kind)
{
    return std::find(std::begin(kDefaultChanges), std::end(kDefaultChanges), kind) != std::end(kDefaultChanges);
}

void EditCommands::showStep(const Target& target, const ContentChangeCommand& step, bool undone)
{
    // A default change has no place of its own: the current word stays, and nothing is selected
    // that a next command would take for its target.
    if (step.kind() != ContentChangeCommand::DEFAULT_VALUE) {
        target.grid->showWord(step.first());
        target.grid->selectAddresses(step.first(), step.last());
    }
    emit wordsChanged();
    emit note(EditStatusText::step(undone, ContentChangeCommand::kindName(step.kind()), step.first(),
                                   step.wordCount(), target.addressFormat));
}

void EditCommands::changeTargetWords(const Target& target, Kind kind, std::uint32_t first, std::uint32_t last,
                                     const ContentChangeCommand::Action& action)
{
    changeContent(target.port, kind, first, last, action);
    target.grid->Redraw(kLayoutFlags, TRUE);
    emit wordsChanged();
}

bool EditCommands::canTellWords(const Target& target, const char* command)
{
    if (target.grid->showsWords())
        return true;
    const std::string subject = "A word of " + decimalText(target.codec.width()) + " bits";
    const std::string details = std::string(command) + " takes the words as text: choose HEX or BIN data to use it.";
    ZoziriMsgCantDisplayAsDec(m_owner->GetSafeHwnd(), MdbOK, subject.c_str(), details.c_str());
    return false;
}

void EditCommands::copy(const Target& target)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!target.grid->getTargetAddresses(first, last) || !canTellWords(target, "Copy"))
        return;
    try {
        QByteArray text;
        text.reserve(qsizetype(WordListText::copyTextCapacity(first, last, target.codec)));
        WordListText::copyText(rangeOf(target.port), first, last, target.codec, [&text](std::string_view piece) {
            text.append(piece.data(), qsizetype(piece.size()));
        });
        auto* mime = new QMimeData;
        // Both formats share the one buffer: older readers ask for plain text.
        mime->setData(kUtf8Text, text);
        mime->setData(kPlainText, text);
        QGuiApplication::clipboard()->setMimeData(mime);
    } catch (const std::bad_alloc&) {
        const std::string details =
            "not enough memory for the text of " + decimalText(std::size_t{last} - first + 1) + " words";
        ZoziriMsgTooLarge(m_owner->GetSafeHwnd(), MdbOK, "copied range", details.c_str());
    }
}

void EditCommands::paste(const Target& target)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!target.grid->getTargetAddresses(first, last) || !canTellWords(target, "Paste"))
        return;
    const std::uint32_t depth = m_converter.getMemory(target.port).getDataDepth();
    const QByteArray text = clipboardText();
    std::size_t count = 0;
    try {
        // Only as many words as fit from the first address are read and held.
        const WordListText::ParsedWords words = WordListText::parseText(
            std::string_view(text.constData(), std::size_t(text.size())), target.codec, std::size_t{depth} - first);
        count = words.count;
        pasteWords(target, first, last, words);
    } catch (const std::bad_alloc&) {
        const std::string details = "not enough memory for " + decimalText(count) + " words";
        ZoziriMsgTooLarge(m_owner->GetSafeHwnd(), MdbOK, "pasted text", details.c_str());
    }
}

void EditCommands::pasteWords(const Target& target, std::uint32_t first, std::uint32_t last,
                              const WordListText::ParsedWords& words)
{
    const std::uint32_t depth = m_converter.getMemory(target.port).getDataDepth();
    const WordListText::PastePlan plan = WordListText::planPaste(first, last, words.count, depth);
    const WordListText::Refusal& refusal = words.refusal.refused() ? words.refusal : plan.refusal;
    if (refusal.status == WordListText::PAST_LAST_ADDRESS) {
        const std::string label =
            "The address of pasted word " + decimalText(refusal.position) + " of " + decimalText(words.count);
        ZoziriMsgBadRangeTexts(m_owner->GetSafeHwnd(), MdbOK, label.c_str(),
                               AddressText::of(std::uint32_t(first + refusal.position - 1), target.addressFormat).c_str(),
                               "0", AddressText::of(depth - 1, target.addressFormat).c_str());
        return;
    }
    if (refusal.refused()) {
        WordRefusalMessage::raise(m_owner->GetSafeHwnd(), refusal.status, target.codec, "pasted word",
                                  WordListText::refusalDetails(refusal).c_str());
        return;
    }
    changeTargetWords(target, ContentChangeCommand::PASTE, plan.first, plan.last,
                      [&] { WordListText::storePaste(rangeOf(target.port), plan, words); });
    // One word pasted is left current, as a click leaves it; more are left selected.
    if (plan.first == plan.last) {
        target.grid->showWord(plan.first);
        target.grid->SelectRange(CGXRange(), FALSE, kLayoutFlags);
    } else {
        target.grid->selectAddresses(plan.first, plan.last);
    }
}

void EditCommands::fill(const Target& target)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!target.grid->getTargetAddresses(first, last) || !canTellWords(target, "Fill Selection"))
        return;
    CFillSelectionDlg dialog(target.codec, EditStatusText::selection(first, last, target.addressFormat), m_fillTexts,
                             m_owner);
    if (dialog.DoModal() != IDOK)
        return;
    m_fillTexts = dialog.getTexts();
    const FillPattern& pattern = dialog.getFill();
    changeTargetWords(target, ContentChangeCommand::FILL, first, last,
                      [&] { pattern.apply(rangeOf(target.port), first, last); });
}

void EditCommands::clear(const Target& target)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!target.grid->getTargetAddresses(first, last))
        return;
    changeTargetWords(target, ContentChangeCommand::CLEAR, first, last,
                      [&] { rangeOf(target.port).clear(first, last); });
}

void EditCommands::selectAll(const Target& target)
{
    target.grid->selectAddresses(0, m_converter.getMemory(target.port).getDataDepth() - 1);
}

void EditCommands::find(const Target& target)
{
    if (!canTellWords(target, "Find"))
        return;
    CFindWordDlg dialog(target.codec, m_findText, m_owner);
    if (dialog.DoModal() != IDOK)
        return;
    m_findWord = dialog.getWord();
    m_findText = dialog.getText();
    findAgain(target, true);
}

// The found word becomes current and selected, with the focus in its grid; the status line
// tells when the search came round the end.
void EditCommands::findAgain(const Target& target, bool forward)
{
    if (!m_findWord)
        return;
    CGridHexEditor* grid = target.grid;
    const std::uint32_t depth = m_converter.getMemory(target.port).getDataDepth();
    std::uint32_t from = 0;
    const bool placed = grid->getInspectedAddress(from);
    const std::uint32_t start = !placed ? (forward ? 0 : depth - 1)
                                        : forward ? (from + 1) % depth
                                                  : (from + depth - 1) % depth;
    const std::optional<std::uint32_t> found = rangeOf(target.port).find(*m_findWord, start, forward);
    if (!found) {
        emit note(EditStatusText::notFound());
        return;
    }
    grid->showWord(*found);
    grid->setFocus(Qt::OtherFocusReason);
    // Round the end: the word lies on the side already passed, or is the one looked from.
    if (placed && (forward ? *found <= from : *found >= from))
        emit note(EditStatusText::foundAroundTheEnd(*found, forward, target.addressFormat));
}

} // namespace ZoziriEditor
