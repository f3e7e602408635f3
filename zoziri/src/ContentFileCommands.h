#pragma once
// The content-file commands of the editor, through one port: import (the file dialog, the read
// into a staged copy, the questions a refused read may lead to, the step of the history) and
// export (the export dialog, the write, the dialog again after a failed write). The editor
// keeps the descriptions of the last import and of the export settings; the commands fill and
// change them, and say what happened, so that the editor redraws. A new file command is one
// more function here; a new question after a refused read is one more row of the retry table.

#include "OrvaneCascade.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CWnd;

namespace ZoziriEditor {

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

    // Where the first export goes: the design folder, else the working folder, else the root;
    // named after the design, else "file"; Intel-Hex.
    void setExportDefaults();

    // A file the library refuses leaves the content and the default as they were; an import is
    // one step of the history.
    Outcome importContent(MemoryPort port);
    // After a failed write the dialog opens again with the user's choices; only an export that
    // wrote its files is where the next one starts.
    Outcome exportContent(MemoryPort port);

    // The base address of the last import through port, where its export starts.
    std::uint32_t importBase(MemoryPort port) const { return m_importBase.at(port); }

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
    // Writes the export; false, with the user told, when it failed.
    bool writeExport(const OutputFileDescription& settings, MemoryPort port);

    CascadeConverter& m_converter;
    ContentHistory& m_history;
    InputFileDescription& m_lastImport;
    OutputFileDescription& m_exportSettings;
    CWnd* m_owner;
    std::array<std::uint32_t, 2> m_importBase{};
};

} // namespace ZoziriEditor
