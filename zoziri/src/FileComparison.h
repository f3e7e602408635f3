#pragma once
// A content file read beside the memory, as an import through a port would read it, and what
// differs between the two through the port the editor shows, held as runs: the memory is read
// again only where it changed. The editor's own comparison: a word the file never wrote
// differs from a word the memory holds, whatever its value.

#include "ContentComparison.h"
#include "OrvaneCascade.h"
#include "OrvaneRange.h"
#include "OrvaneUtils.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZoziriEditor {

class FileComparison {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using MemoryPort = CascadeConverter::MemoryPort;

    // The file's side has memory's shape and default, and nothing written; memory outlives it.
    explicit FileComparison(const CascadeConverter& memory);
    FileComparison(const FileComparison&) = delete;
    FileComparison& operator=(const FileComparison&) = delete;

    // Reads the file through port and compares through it: a FileStatus; a read that fails
    // leaves the file's side as it was.
    int read(const CascadeConverter::InputFileDescriptionStruct& input, MemoryPort port,
             OrvaneCascade::FileProgressObserver* observer = nullptr);

    // False once the memory has another shape than the file's side: the comparison is over.
    bool fitsMemory() const;

    // The comparison through port from now on (the same bits, the other port's words).
    void showPort(MemoryPort port);
    MemoryPort port() const noexcept { return m_port; }
    const OrvaneCascade::ContentComparison& comparison() const noexcept { return *m_comparison; }

    // After the memory changed in words [first, last] of port: those bits compared again.
    void memoryChanged(MemoryPort port, std::uint32_t first, std::uint32_t last);
    // After a change of every word (a reset, an import, the default).
    void memoryChangedAll() { m_comparison->refreshAll(); }

    // The file's word at address of the compared port; none where the file wrote none.
    std::optional<OrvaneUtils::UnlimitedVoid> fileWord(std::uint32_t address) const;
    // Makes the memory's words [first, last] of the compared port the file's: the words it
    // wrote stored, the words it never wrote back to unwritten. Only words that differ change.
    void takeWords(OrvaneCascade::CascadeRange& memory, std::uint32_t first, std::uint32_t last);

    // "42 words differ from the file in 3 runs", "1 word differs from the file in 1 run",
    // "No word differs from the file".
    std::string statusText() const;

private:
    const CascadeConverter& m_memory;
    // Asked through a CascadeRange, which takes a converter it could change.
    mutable CascadeConverter m_file;
    MemoryPort m_port = CascadeConverter::WRITE_PORT;
    // Always there; rebuilt for another port.
    std::optional<OrvaneCascade::ContentComparison> m_comparison;
};

} // namespace ZoziriEditor
