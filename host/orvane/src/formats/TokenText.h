#pragma once
// The pieces of text the keyword-and-word formats (MIF, COE) are cut into: blanks, words of
// letters, digits and '_', keywords in any case, and tokens as refusals quote them; also the
// start of a line no format takes, as its refusal quotes it.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace OrvaneCascade {

namespace detail {
constexpr std::array<bool, 256> makeWordChars() noexcept
{
    std::array<bool, 256> chars{};
    for (unsigned c = 0; c < 256; ++c)
        chars[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return chars;
}
inline constexpr std::array<bool, 256> kWordChars = makeWordChars();
} // namespace detail

class TokenText {
public:
    static constexpr bool isBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
    // A table, not std::isalnum: it is every character's test, and the locale has no say.
    static constexpr bool isWordChar(char c) noexcept { return detail::kWordChars[static_cast<unsigned char>(c)]; }
    // token is keyword, which is in upper case, in any case.
    static bool isKeyword(std::string_view token, std::string_view keyword) noexcept;
    // The token in quotes, a long one cut.
    static std::string quoted(std::string_view token);
    // The characters at text's start that take(c) accepts, up to the first it refuses.
    template <typename Take>
    static std::string_view leadingRun(std::string_view text, Take take)
    {
        const auto end = std::find_if_not(text.begin(), text.end(), take);
        return text.substr(0, static_cast<std::size_t>(end - text.begin()));
    }
};

} // namespace OrvaneCascade
