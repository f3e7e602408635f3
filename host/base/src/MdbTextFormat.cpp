#include "MdbTextFormat.h"

#include <string_view>

namespace hostbase {

namespace {

struct ArgumentText {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(int value) const { return std::to_string(value); }
};

} // namespace

std::string formatMessageText(const char* format, const std::vector<MdbArgument>& arguments)
{
    if (!format)
        return {};
    const std::string_view text(format);
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char directive = i + 1 < text.size() && text[i] == '%' ? text[i + 1] : '\0';
        if (directive == '%') {
            result += '%';
            ++i;
        } else if ((directive == 's' || directive == 'd') && next < arguments.size()) {
            result += std::visit(ArgumentText{}, arguments[next++]);
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace hostbase
