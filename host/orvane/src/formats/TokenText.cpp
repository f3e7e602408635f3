#include "TokenText.h"

#include <algorithm>

namespace OrvaneCascade {

namespace {

// A longer token is cut in messages.
constexpr std::size_t kShownChars = 40;

constexpr char upper(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool TokenText::isKeyword(std::string_view token, std::string_view keyword) noexcept
{
    return std::equal(token.begin(), token.end(), keyword.begin(), keyword.end(),
                      [](char a, char b) { return upper(a) == b; });
}

std::string TokenText::quoted(std::string_view token)
{
    std::string text(1, '\'');
    text += token.substr(0, kShownChars);
    text += token.size() > kShownChars ? "...'" : "'";
    return text;
}

} // namespace OrvaneCascade
