#include "UnknownFormatReader.h"

#include "ContentFileFormats.h"

#include <algorithm>

namespace OrvaneCascade {

namespace {

// Enough of a line to recognise it by.
constexpr std::size_t kShownChars = 40;

bool isPrintable(char c) noexcept
{
    const auto code = static_cast<unsigned char>(c);
    return code >= 0x20 && code < 0x7F;
}

// The line's start in quotes, cut after kShownChars. Appended in turn: a text put before a
// string draws a false -Wrestrict from GCC 12 at -O3.
std::string quotedStart(std::string_view shown)
{
    std::string text = "'";
    text.append(shown.substr(0, kShownChars)).append(shown.size() > kShownChars ? "...'" : "'");
    return text;
}

} // namespace

bool UnknownFormatReader::parseLine(std::string_view line)
{
    // The blanks that the format's detection skips.
    const std::size_t first = line.find_first_not_of(" \t\f\v");
    if (first == std::string_view::npos)
        return true;
    line.remove_prefix(first);
    const auto shownEnd = std::find_if_not(line.begin(), line.end(), isPrintable);
    const std::string_view shown = line.substr(0, static_cast<std::size_t>(shownEnd - line.begin()));
    const std::string what = shown.empty() ? describeChar(line.front()) : quotedStart(shown);
    fail(CascadeConverter::FILE_UNKNOWN_FORMAT, what + " is not the start of " + recognisedFormatsText() + " file");
}

} // namespace OrvaneCascade
