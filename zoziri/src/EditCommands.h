#pragma once
// The Edit menu's commands over the ports' grids: both ports' words as ranges, the history of
// content changes, what Find and Fill were given last, and when each command can act. Each
// command is given its target; the controller touches the target's grid, the history, the
// clipboard and its own dialogs, and tells the editor what changed by its signals.

#include "CFillSelectionDlg.h"
#include "ContentChangeCommand.h"
#include "ContentHistory.h"
#include "WordCodec.h"
#include "WordListText.h"

#include "NumGeneral.h"
#include "OrvaneCascade.h"
#include "OrvaneRange.h"
#include "OrvaneUtils.h"

#include <QObject>
#include <QUndoStack>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CMenu;
class CWnd;

namespace ZoziriEditor {

class CGridHexEditor;

// What an Edit command acts on: the port, its grid, the data radix's rules at the port's
// width and the radix its addresses are told in.
struct EditTarget {
    OrvaneCascade::CascadeConverter::MemoryPort port;
    CGridHexEditor* grid;
    WordCodec codec;
    NumGeneral::NumFormat addressFormat;
};

class EditCommands : public QObject {
    Q_OBJECT
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;
    using Kind = ContentChangeCommand::Kind;

    using Target = EditTarget;

    // owner: the window that owns the messages and the Find and Fill dialogs.
    EditCommands(CascadeConverter& converter, CWnd* owner);
    ~EditCommands() override;

    // The port's grid stores each typed word as one step of the history and draws the words
    // never written quieter.
    void attachGrid(MemoryPort port, CGridHexEditor& grid);
    // The history's own Undo and Redo take their items' places in the menu (their text names
    // the step), and the grids' context menu is the Edit menu's items.
    void attachMenu(CMenu& menu);
    // A new run of the editor or a new shape: no step is left to give back, and the history's
    // bound is the memory's size as it is now.
    void clearHistory();
    // A new run of the editor: nothing to find again either.
    void restart();

    // The Edit menu's items enabled as the target allows.
    void updateEnabled(const Target& target);
    // Whether the menu item id can act on the target; true for an item that always can.
    bool canAct(int id, const Target& target) const;

    void copy(const Target& target);
    // The whole text is checked before a word is stored: a refusal is told once and stores nothing.
    void paste(const Target& target);
    void fill(const Target& target);
    void clear(const Target& target);
    void selectAll(const Target& target);
    void find(const Target& target);
    // From the word after (or before) the current one, around the ends.
    void findAgain(const Target& target, bool forward);

    // Every content change goes through the history as one step of port: kind over
    // [first, last], made by action (which runs once, inside this call).
    void changeContent(MemoryPort port, Kind kind, std::uint32_t first, std::uint32_t last,
                       const ContentChangeCommand::Action& action);
    // Every word of port back to unwritten and its default to zero, as one step.
    void reset(MemoryPort port);
    // The default word typed into port's default edit; the keystrokes of one visit are one step.
    void changeDefault(MemoryPort port, const OrvaneUtils::UnlimitedVoid& word);
    void endDefaultVisit() { ++m_defaultVisit; }

    // After an undo or a redo shown on target: the changed words current and selected (a default
    // change leaves the current word as it was), and the note says what came back.
    void showStep(const Target& target, const ContentChangeCommand& step, bool undone);
    // Whether a step of this kind changes the default word, which the default edits then show.
    static bool changesDefault(Kind kind);

    // Find has been given a word to look for.
    bool hasFindWord() const { return m_findWord.has_value(); }
    OrvaneCascade::CascadeRange& rangeOf(MemoryPort port);
    ContentHistory& history() { return m_history; }

signals:
    // A command changed the target's words; its grid is redrawn already.
    void wordsChanged();
    // An undo or a redo gave back a step.
    void stepped(const ZoziriEditor::ContentChangeCommand& step, bool undone);
    // What the status line says of the last command.
    void note(const std::string& text);
    // The clipboard changed: Paste may have become possible, or impossible.
    void clipboardChanged();

private:
    // Whether the target's radix can give its words as text; if not, the user is told why
    // command cannot act.
    bool canTellWords(const Target& target, const char* command);
    // A change of the target's words [first, last], which its grid then shows.
    void changeTargetWords(const Target& target, Kind kind, std::uint32_t first, std::uint32_t last,
                           const ContentChangeCommand::Action& action);
    // Stores the parsed words as planned from the target's first address, or tells why not.
    void pasteWords(const Target& target, std::uint32_t first, std::uint32_t last,
                    const WordListText::ParsedWords& words);

    CascadeConverter& m_converter;
    CWnd* m_owner;
    CMenu* m_menu = nullptr;
    std::array<OrvaneCascade::CascadeRange, 2> m_ranges;
    QUndoStack m_stack;
    ContentHistory m_history;
    std::array<CGridHexEditor*, 2> m_grids{};
    // The keystrokes of one visit to a default edit are one step.
    int m_defaultVisit = 1;
    // What Find looks for, as typed in the data radix.
    std::optional<OrvaneUtils::UnlimitedVoid> m_findWord;
    std::string m_findText;
    CFillSelectionDlg::Texts m_fillTexts;
};

} // namespace ZoziriEditor
