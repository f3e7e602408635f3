#pragma once
// The host's message service: a message is an identified, coded default text with an
// argument set; the user's answer comes back as one of the answer codes.

#include "Win32Types.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

inline constexpr int MdbCANCEL = 70;
inline constexpr int MdbNO = 71;
inline constexpr int MdbYES = 72;
inline constexpr int MdbOK = 73;
inline constexpr int MdbSKIP = 74;
inline constexpr int MdbABORT = 76;
inline constexpr int MdbCONTINUE = 77;
inline constexpr int MdbRETRY = 78;
inline constexpr int MdbTRY = 79;

// Returns the handle of a new set of n empty slots (n < 0 counts as 0). Handles are never 0.
int MdbArgSetInit(int n);
// Fill slot index of set, counted from 0 in placeholder order; 0 when stored, 1 for an
// unknown set or a slot outside it. A null text is stored as an empty one.
int MdbArgSetString(int set, int index, const char* text);
int MdbArgSetInteger(int set, int index, int value);

// Shows the message on behalf of owner (may be null) and returns the answer. Takes over
// argSet: the set is gone after the call, whatever the answer. class1 is 1 for an error
// (answered with OK) and 2 for a question (Yes or No, defaultAnswer pre-selected).
// reservedText, when not empty, is shown first in the box's details.
int MdbQuery(HWND owner, int argSet, HINSTANCE module, const char* moduleKey, const char* identifier, int class1,
             int class2, const char* defaultText, int code, int defaultAnswer, int reserved1, int reserved2,
             int reserved3, const char* reservedText);

// An argument slot as filled; monostate for a slot nobody filled.
using MdbArgument = std::variant<std::monostate, std::string, int>;

// One query as MdbQuery received it; the pointers are valid during the handler's call only.
struct MdbQueryCall {
    HWND owner;
    int argSet;
    HINSTANCE module;
    const char* moduleKey;
    const char* identifier;
    int class1;
    int class2;
    const char* defaultText;
    int code;
    int defaultAnswer;
    int reserved1;
    int reserved2;
    int reserved3;
    const char* reservedText;
    std::vector<MdbArgument> arguments;  // the set's slots, in order; empty for an unknown set
    std::string text;                    // defaultText with the arguments put in
};

// A handler answers every query in place of the message box: tests and scripted runs.
using MdbQueryHandler = std::function<int(const MdbQueryCall&)>;

// Installs handler (empty: show boxes again) and returns the one it replaces.
MdbQueryHandler MdbSetQueryHandler(MdbQueryHandler handler);
