#include "UnknownFormatReader.h"

#include "ContentFileFormats.h"
#include "TokenText.h"

namespace OrvaneCascade {

namespace {

bool isPrintable(char c) noexcept
{
    const auto code = static_cast<unsigned char>(c);
    return code >= 0x20 && code < 0x7F;
}

} // namespace

bool UnknownFormatReader::parseLine(std::string_view line)
{
    // The blanks that the format's detection skips.
    const std::size_t first = line.find_first_not_of(" \t\f\v");
    if (first == std::string_view::npos)
        return true;
    line.remove_prefix(first);
    const std::string_view shown = TokenText::leadingRun(line, isPrintable);
    const std::string what = shown.empty() ? describeChar(line.front()) : TokenText::quoted(shown);
    fail(CascadeConverter::FILE_UNKNOWN_FORMAT, what + " is not the start of " + recognisedFormatsText() + " file");
}

} // namespace OrvaneCascade
