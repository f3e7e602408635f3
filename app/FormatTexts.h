#pragma once
// The formats of liborvane's table as the command line, its help, its man page and its
// completion name them: these texts are built from the table, never written out by hand.

#include <string>
#include <string_view>

namespace ZoziriHost::FormatTexts {

// The words that name a format, each after mark, as a list: "hex, ihex, ... or bin".
// extensionsOnly: only those that a file's extension may be.
std::string nameList(std::string_view mark, bool extensionsOnly);
// For --help: each format's extensions, then the formats only a name chooses.
std::string helpFormats();
// text's blank-separated words in lines of at most width, each line after the first
// starting with indent (the first's left to the caller).
std::string wrap(std::string_view text, std::string_view indent, std::size_t width);
// The formats that a base address does not move, "A, B and C".
std::string formatsWithoutBase();
// The formats that only a file's extension tells on reading, ".bin: Raw Binary".
std::string readByExtension();
// text with each @NAME@ below replaced by its text for that form; @@ is a single @.
//   @FORMAT_WORDS@         every name, blank-separated (a completion's word list)
//   @MAN_FORMATS@          roff lines of helpFormats' list
//   @FORMATS_WITHOUT_BASE@ formatsWithoutBase()
//   @READ_BY_EXTENSION@    readByExtension()
// Throws std::invalid_argument for a marker it does not know.
std::string fillTemplate(std::string_view text);

} // namespace ZoziriHost::FormatTexts
