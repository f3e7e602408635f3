#pragma once
// The content-file commands of the editor, through one port: import (the file dialog, the read
// into a staged copy, the questions a refused read may lead to, the step of the history) and
// export (the export dialog, the write, the dialog again after a failed write), and the
// comparison with a file (the file read beside the memory, its differences marked in the
// grids and kept true through every change of the memory until it ends). The editor
// keeps the descriptions of the last import and of the export settings; the commands fill and
// change them, and say what happened, so that the editor redraws. A new file command is one
// more function here; a new question after a refused read is one more row of the retry table.

#include "FileComparison.h"

#include "OrvaneCascade.h"
#include "OrvaneUtils.h"

#include <QMetaObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMenu;
class CWnd;

namespace ZoziriEditor {

class CGridHexEditor;
class ContentChangeCommand;
class ContentHistory;

class ContentFileCommands {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;
    using InputFileDescription = CascadeConverter::InputFileDescriptionStruct;
    using OutputFileDescription = CascadeConverter::OutputFileDescriptionStruct;
    using FileStatusInfo = CascadeConverter::FileStatusInfo;

    enum class Outcome { CANCELLED, REFUSED, DONE };

    // owner: the window that owns the file dialogs, the progress and the messages.
    ContentFileCommands(CascadeConverter& converter, ContentHistory& history, InputFileDescription& lastImport,
                        OutputFileDescription& exportSettings, CWnd* owner);
    ~ContentFileCommands();
    ContentFileCommands(const ContentFileCommands&) = delete;
    ContentFileCommands& operator=(const ContentFileCommands&) = delete;

    // Where the first export goes: the design folder, else the working folder, else the root;
    // named after the design, else "file"; Intel-Hex.
    void setExportDefaults();

    // A file the library refuses leaves the content and the default as they were; an import is
    // one step of the history.
    Outcome importContent(MemoryPort port);
    // After a failed write the dialog opens again with the user's choices; only an export that
    // wrote its files is where the next one starts.
    Outcome exportContent(MemoryPort port);

    // The last import's file name without its folder, as the user is shown it.
    std::string lastImportName() const;
    // The base address of the last import through port, where its export starts.
    std::uint32_t importBase(MemoryPort port) const { return m_importBase.at(port); }

    // Compare with File: the file read through port as an import would read it, but beside the
    // memory, which stays as it was. The words that differ from it are marked until
    // endComparison or another compare; a file that cannot be read keeps the comparison before.
    Outcome compareWithFile(MemoryPort port);
    void endComparison();
    bool comparing() const { return m_comparison != nullptr; }
    // The grid of port marks the words that differ from the file.
    void attachGrid(MemoryPort port, CGridHexEditor& grid);
    // The File menu's comparison items act on the port the editor shows; those that need a
    // comparison are enabled while there is one.
    void attachMenu(CMenu& menu, std::function<MemoryPort()> shownPort);
    // Called whenever the marks changed, so that the status line and the inspector follow.
    void setComparisonChanged(std::function<void()> changed) { m_comparisonChanged = std::move(changed); }

    // The grid's current word moves to the first word of the next (or previous) run of words
    // that differ, around the ends.
    void showNextDifference(MemoryPort port, bool forward);
    // The file's words into the grid's selection (or its current word), as one step of the
    // history: the words the file wrote stored, those it never wrote back to unwritten.
    void takeWordsFromFile(MemoryPort port);

    // For the status line, after what it says: "; 42 words differ from the file in 3 runs"
    // while comparing, else nothing.
    std::string comparisonNote();
    // For the inspector, after text of the memory's word at address: the file's word beside
    // it where the two differ.
    std::string fileWordNote(MemoryPort port, std::uint32_t address,
                             std::string (*text)(const OrvaneUtils::UnlimitedVoid&));

private:
    // Reads the last import's file through port into a copy and takes it over when the whole
    // file was read.
    int readStaged(MemoryPort port, const QString& shownName);
    // After a refused read: true when a question was answered so that the file is read again
    // with the changed description; otherwise the refusal is told, unless the user declined.
    bool askToRetry(MemoryPort port, const FileStatusInfo& refusal);
    // A question after a refused read.
    enum class Answer { NOT_ASKED, DECLINED, RETRY };
    using Question = Answer (ContentFileCommands::*)(MemoryPort port, const FileStatusInfo& refusal);
    Answer offerBase(MemoryPort port, const FileStatusInfo& refusal);
    // A file refused in the format its content told, which reads surely as another.
    Answer offerLikelyFormat(MemoryPort port, const FileStatusInfo& refusal);
    // Whether the user reads the last import's file as likely instead; details: why it was asked.
    Answer askToReadAs(CascadeConverter::FileFormat likely, const std::string& details);
    // Writes the export; false, with the user told, when it failed.
    bool writeExport(const OutputFileDescription& settings, MemoryPort port);
    // The comparison through port, or null when there is none; a memory of another shape ends it.
    FileComparison* comparisonThrough(MemoryPort port);
    void memoryChanged(const ContentChangeCommand& change);
    // The marks redrawn, the items enabled, and the editor told.
    void comparisonChanged();
    void updateEnabled();

    CascadeConverter& m_converter;
    ContentHistory& m_history;
    InputFileDescription& m_lastImport;
    OutputFileDescription& m_exportSettings;
    CWnd* m_owner;
    std::array<std::uint32_t, 2> m_importBase{};
    std::unique_ptr<FileComparison> m_comparison;
    std::array<CGridHexEditor*, 2> m_grids{};
    CMenu* m_menu = nullptr;
    std::function<void()> m_comparisonChanged;
    QMetaObject::Connection m_historyChanges;
    std::vector<QMetaObject::Connection> m_menuItems;
};

} // namespace ZoziriEditor
