#include "MdbMessages.h"

#include "MdbMessageBox.h"
#include "MdbTextFormat.h"

#include <map>
#include <utility>

namespace {

std::map<int, std::vector<MdbArgument>>& argumentSets()
{
    static std::map<int, std::vector<MdbArgument>> sets;
    return sets;
}

MdbQueryHandler& queryHandler()
{
    static MdbQueryHandler handler;
    return handler;
}

int fillSlot(int set, int index, MdbArgument value)
{
    const auto found = argumentSets().find(set);
    if (found == argumentSets().end() || index < 0 || index >= static_cast<int>(found->second.size()))
        return 1;
    found->second[static_cast<std::size_t>(index)] = std::move(value);
    return 0;
}

std::vector<MdbArgument> takeSet(int set)
{
    const auto found = argumentSets().find(set);
    if (found == argumentSets().end())
        return {};
    std::vector<MdbArgument> arguments = std::move(found->second);
    argumentSets().erase(found);
    return arguments;
}

} // namespace

int MdbArgSetInit(int n)
{
    static int lastHandle = 0;
    const int handle = ++lastHandle;
    argumentSets()[handle].resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return handle;
}

int MdbArgSetString(int set, int index, const char* text)
{
    return fillSlot(set, index, std::string(text ? text : ""));
}

int MdbArgSetInteger(int set, int index, int value)
{
    return fillSlot(set, index, value);
}

int MdbQuery(HWND owner, int argSet, HINSTANCE module, const char* moduleKey, const char* identifier, int class1,
             int class2, const char* defaultText, int code, int defaultAnswer, int reserved1, int reserved2,
             int reserved3, const char* reservedText)
{
    MdbQueryCall call{owner,     argSet,    module,       moduleKey, identifier, class1,         class2,
                      defaultText, code,    defaultAnswer, reserved1, reserved2,  reserved3,      reservedText,
                      takeSet(argSet), {}};
    call.text = hostbase::formatMessageText(defaultText, call.arguments);
    // A copy, so that a handler may replace itself while it answers.
    if (const MdbQueryHandler handler = queryHandler())
        return handler(call);
    return hostbase::showQueryBox(call);
}

MdbQueryHandler MdbSetQueryHandler(MdbQueryHandler handler)
{
    return std::exchange(queryHandler(), std::move(handler));
}
