#include "FileComparison.h"

#include "NumGeneral.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ZoziriEditor {

namespace {

using OrvaneCascade::ContentComparison;

// Words copied from the file at a time: a page's worth, never a second image.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

OrvaneCascade::CascadeConverter sideOf(const OrvaneCascade::CascadeConverter& memory)
{
    OrvaneCascade::CascadeConverter side(memory.getConfig().userLayerConfig);
    constexpr auto port = OrvaneCascade::CascadeConverter::WRITE_PORT;
    side.setDefaultWord(memory.getDefaultWord(port), port);
    return side;
}

// Counts never pass the depth. The library's conversion, not std::to_string: the standard
// library's digit table instantiated here would be bound by others and keep the module loaded.
std::string counted(std::uint64_t count, const char* one, const char* many)
{
    return NumGeneral::uLongToNumString(static_cast<std::uint32_t>(count), 10) + ' ' + (count == 1 ? one : many);
}

} // namespace

FileComparison::FileComparison(const CascadeConverter& memory)
    : m_memory(memory), m_file(sideOf(memory))
{
    showPort(m_port);
}

int FileComparison::read(const CascadeConverter::InputFileDescriptionStruct& input, MemoryPort port,
                         OrvaneCascade::FileProgressObserver* observer)
{
    const int status = m_file.readAll(input, port, observer);
    if (status == CascadeConverter::FILE_SUCCESS)
        showPort(port);
    return status;
}

bool FileComparison::fitsMemory() const
{
    for (const auto port : {CascadeConverter::WRITE_PORT, CascadeConverter::READ_PORT}) {
        const OrvaneMemory::MemoryInterface& memory = m_memory.getMemory(port);
        const OrvaneMemory::MemoryInterface& file = m_file.getMemory(port);
        if (memory.getDataDepth() != file.getDataDepth() || memory.getDataWidth() != file.getDataWidth())
            return false;
    }
    return true;
}

void FileComparison::showPort(MemoryPort port)
{
    m_port = port;
    m_comparison.emplace(m_memory, m_file, port, ContentComparison::Unwritten::Apart);
}

void FileComparison::memoryChanged(MemoryPort port, std::uint32_t first, std::uint32_t last)
{
    // The same bits through the compared port: the words that hold any of them.
    const std::uint64_t changedWidth = m_memory.getMemory(port).getDataWidth();
    const std::uint64_t shownWidth = m_memory.getMemory(m_port).getDataWidth();
    const auto from = static_cast<std::uint32_t>(first * changedWidth / shownWidth);
    const auto to = static_cast<std::uint32_t>(((std::uint64_t{last} + 1) * changedWidth - 1) / shownWidth);
    m_comparison->refresh(from, to);
}

std::optional<OrvaneUtils::UnlimitedVoid> FileComparison::fileWord(std::uint32_t address) const
{
    if (!OrvaneCascade::CascadeRange(m_file, m_port).isWritten(address))
        return std::nullopt;
    return m_file.getMemory(m_port)[address];
}

void FileComparison::takeWords(OrvaneCascade::CascadeRange& memory, std::uint32_t first, std::uint32_t last)
{
    const OrvaneCascade::CascadeRange file(m_file, m_port);
    const std::size_t wordBytes = file.wordBytes();
    const auto chunk = static_cast<std::uint32_t>(std::max<std::size_t>(1, kChunkBytes / wordBytes));
    std::vector<std::uint8_t> words(std::size_t{chunk} * wordBytes);
    // The runs are read first: the change below refreshes them.
    std::vector<ContentComparison::Run> runs;
    for (const ContentComparison::Run& run : m_comparison->runs())
        if (run.last >= first && run.first <= last)
            runs.push_back({std::max(run.first, first), std::min(run.last, last), run.kind});
    for (const ContentComparison::Run& run : runs) {
        if (run.kind == ContentComparison::Kind::OnlyInA) {
            memory.clear(run.first, run.last);
            continue;
        }
        for (std::uint64_t from = run.first; from <= run.last; from += chunk) {
            const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, run.last - from + 1));
            file.readWords(static_cast<std::uint32_t>(from), count, words.data());
            memory.storeWords(static_cast<std::uint32_t>(from), words.data(), count);
        }
    }
    m_comparison->refresh(first, last);
}

std::string FileComparison::statusText() const
{
    if (m_comparison->identical())
        return "No word differs from the file";
    return counted(m_comparison->differingWords(), "word differs", "words differ") + " from the file in "
           + counted(m_comparison->runs().size(), "run", "runs");
}

} // namespace ZoziriEditor
