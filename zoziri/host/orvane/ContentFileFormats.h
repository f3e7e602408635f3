#pragma once
// The content-file formats, one row each: everything that names, chooses, reads or writes a
// format (the command line, its help, the editor's import filters and export types, detection,
// the readers and writers) takes it from here. A new format is one row and its reader and
// writer.

#include "OrvaneCascade.h"

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace OrvaneCascade {

class ContentFileReader;
class ContentFileWriter;
class ContentRecordSink;
class ContentWordSource;

struct ContentFileFormat {
    // What the file's addresses count.
    enum class Addressing { BYTES, WORDS };

    CascadeConverter::FileFormat format;
    // Shown to the user: "Intel-Hex".
    std::string_view name;
    // The words --format and --input-format take, blank-separated, the first the format's own.
    std::string_view names;
    // Written after an export's prefix.
    std::string_view extension;
    // Whether a file whose extension is one of names is taken to be in this format. A format
    // that shares its extension with another (binary Verilog memory) is chosen by name only.
    bool chosenByExtension;
    // Whether the start of a file (past leading blanks, at most kDetectBytes) is one of this
    // format; null where the content never tells it (raw binary) or tells another format too.
    bool (*recognises)(std::string_view start);
    Addressing addressing;
    // Whether a base address moves the file's addresses to the RAM's byte 0.
    bool hasBaseAddress;
    // The import dialog's filter entry, "Name (*.x *.y)|*.x;*.y"; empty for none.
    std::string_view importFilter;
    // The export dialog's File Type entry; empty where the format is not exported.
    std::string_view exportType;
    std::unique_ptr<ContentFileReader> (*makeReader)(std::istream& in, ContentRecordSink& sink);
    // header: the file's header text, for a format that has one.
    std::unique_ptr<ContentFileWriter> (*makeWriter)(const ContentWordSource& words, FileProgressObserver* observer,
                                                     std::string header);

    // How much of a file's start recognises sees.
    static constexpr std::size_t kDetectBytes = 256;
};

// Every format, in the order users see them.
std::span<const ContentFileFormat> contentFileFormats();
// The row of format; null for one that is not in the table.
const ContentFileFormat* findContentFileFormat(CascadeConverter::FileFormat format);
// The row one of whose names is word (case ignored); null for none.
const ContentFileFormat* contentFileFormatNamed(std::string_view word);
// The format a file's extension chooses (case ignored); UNKNOWN_FORMAT for none.
CascadeConverter::FileFormat contentFileFormatOfExtension(std::string_view extension);
// The format the start of a file tells (past leading blanks); UNKNOWN_FORMAT for none.
CascadeConverter::FileFormat contentFileFormatOfStart(std::string_view start);
// The formats the start of a file tells, as a message lists them: "an Intel-Hex, ... or COE".
std::string recognisedFormatsText();
// "an Intel-Hex", "a Motorola-S": a format's name as a message puts it.
std::string withArticle(std::string_view name);
// Calls fn(word) for each blank-separated word of names.
template <typename Fn>
void forEachFormatName(std::string_view names, Fn fn)
{
    while (!names.empty()) {
        const std::size_t end = names.find(' ');
        if (end != 0)
            fn(names.substr(0, end));
        if (end == std::string_view::npos)
            break;
        names.remove_prefix(end + 1);
    }
}

} // namespace OrvaneCascade
