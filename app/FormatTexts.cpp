#include "FormatTexts.h"

#include "ContentFileFormats.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace ZoziriHost::FormatTexts {

namespace {

using OrvaneCascade::ContentFileFormat;

// "a, b and c" (last "or" or "and").
std::string listed(const std::vector<std::string>& items, std::string_view last)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " " + std::string(last) + " " : ", ") + items[i];
    return text;
}

std::vector<std::string> namesOf(const ContentFileFormat& row, std::string_view mark)
{
    std::vector<std::string> names;
    OrvaneCascade::forEachFormatName(row.names, [&](std::string_view name) { names.push_back(std::string(mark) + std::string(name)); });
    return names;
}

// Each format as a phrase, its extensions (or, for one chosen by name only, its name) and then
// its name in parentheses: the phrases of the help text and the man page. A phrase's words
// stay together.
struct Phrase {
    std::vector<std::string> words;
    std::string name;
};

std::vector<Phrase> formatPhrases(bool byExtension)
{
    std::vector<Phrase> phrases;
    for (const ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        if (row.chosenByExtension == byExtension)
            phrases.push_back({namesOf(row, byExtension ? "." : ""), std::string(row.name)});
    return phrases;
}

std::string helpPhrases(const std::vector<Phrase>& phrases, std::string_view end)
{
    std::string text;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        for (const std::string& word : phrases[i].words)
            text += word + " ";
        text += "(" + phrases[i].name + ")" + std::string(i + 1 == phrases.size() ? end : ", ");
    }
    return text;
}

// roff: the words in bold, separated by ", " in the regular font.
std::string boldWords(const std::vector<std::string>& words)
{
    if (words.size() == 1)
        return ".B " + words[0] + "\n";
    std::string line = ".BR";
    for (std::size_t i = 0; i < words.size(); ++i)
        line += " " + words[i] + (i + 1 == words.size() ? "" : " \", \"");
    return line + "\n";
}

std::string manPhrases(const std::vector<Phrase>& phrases, std::string_view end)
{
    std::string roff;
    for (std::size_t i = 0; i < phrases.size(); ++i)
        roff += boldWords(phrases[i].words) + "(" + phrases[i].name + ")" + std::string(i + 1 == phrases.size() ? end : ",")
                + "\n";
    return roff;
}

std::string manFormats()
{
    std::string roff = manPhrases(formatPhrases(true), ".");
    const std::vector<Phrase> byName = formatPhrases(false);
    if (!byName.empty())
        roff += "Named only by\n.B \\-\\-format\nor\n.BR \\-\\-input\\-format :\n" + manPhrases(byName, ".");
    // The template's line ends the text.
    roff.pop_back();
    return roff;
}

std::string formatWords()
{
    std::vector<std::string> words;
    for (const ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        for (const std::string& name : namesOf(row, ""))
            words.push_back(name);
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

struct Marker {
    std::string_view name;
    std::string (*text)();
};

constexpr std::array<Marker, 4> kMarkers{{
    {"FORMAT_WORDS", formatWords},
    {"MAN_FORMATS", manFormats},
    {"FORMATS_WITHOUT_BASE", formatsWithoutBase},
    {"READ_BY_EXTENSION", readByExtension},
}};

} // namespace

std::string nameList(std::string_view mark, bool extensionsOnly)
{
    std::vector<std::string> names;
    for (const ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        if (row.chosenByExtension || !extensionsOnly)
            for (const std::string& name : namesOf(row, mark))
                names.push_back(name);
    return listed(names, "or");
}

std::string helpFormats()
{
    const std::vector<Phrase> byName = formatPhrases(false);
    std::string text = helpPhrases(formatPhrases(true), byName.empty() ? "" : "; ");
    if (!byName.empty())
        text += "named only by --format or --input-format: " + helpPhrases(byName, "");
    return text;
}

std::string wrap(std::string_view text, std::string_view indent, std::size_t width)
{
    std::string wrapped;
    std::size_t line = 0;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (word.empty())
            continue;
        if (line != 0 && indent.size() + line + 1 + word.size() > width) {
            wrapped += "\n" + std::string(indent);
            line = 0;
        } else if (line != 0) {
            wrapped += ' ';
            ++line;
        }
        wrapped += word;
        line += word.size();
    }
    return wrapped;
}

std::string formatsWithoutBase()
{
    std::vector<std::string> names;
    for (const ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        if (!row.hasBaseAddress)
            names.push_back(std::string(row.name));
    return listed(names, "and");
}

std::string readByExtension()
{
    std::vector<std::string> items;
    for (const ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        if (row.chosenByExtension && !row.recognises)
            items.push_back(listed(namesOf(row, "."), "or") + ": " + std::string(row.name));
    return listed(items, "and");
}

std::string fillTemplate(std::string_view text)
{
    std::string filled;
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@')) {
        filled += text.substr(0, at);
        const std::size_t end = text.find('@', at + 1);
        if (end == std::string_view::npos)
            throw std::invalid_argument("an unclosed @ in the template");
        const std::string_view name = text.substr(at + 1, end - at - 1);
        if (name.empty()) {
            filled += '@';
        } else {
            const Marker* marker = nullptr;
            for (const Marker& entry : kMarkers)
                if (entry.name == name)
                    marker = &entry;
            if (!marker)
                throw std::invalid_argument("unknown marker @" + std::string(name) + "@");
            filled += marker->text();
        }
        text.remove_prefix(end + 1);
    }
    return filled + std::string(text);
}

} // namespace ZoziriHost::FormatTexts
