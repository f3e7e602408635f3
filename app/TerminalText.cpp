#include "TerminalText.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ZoziriHost {

namespace {

struct LetterEscape {
    char byte;
    char letter;
};

constexpr std::array<LetterEscape, 7> kLetterEscapes{{
    {'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'},
}};

void escapeByte(std::string& out, unsigned char byte)
{
    for (const LetterEscape& escape : kLetterEscapes)
        if (escape.byte == static_cast<char>(byte)) {
            out += {'\\', escape.letter};
            return;
        }
    constexpr std::string_view kDigits = "0123456789abcdef";
    out += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// The length of the well-formed UTF-8 sequence at the start of text, 0 for none.
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    constexpr std::array<std::uint32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The C1 controls, U+0080 to U+009F: some terminals act on them as on an escape sequence.
bool isC1Control(std::string_view sequence)
{
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2
           && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

} // namespace

std::string terminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x20 && byte < 0x7F) {
            out += text.front();
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = byte < 0x80 ? 0 : sequenceLength(text);
        if (length == 0 || isC1Control(text.substr(0, length))) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                escapeByte(out, static_cast<unsigned char>(text[i]));
            text.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

} // namespace ZoziriHost
