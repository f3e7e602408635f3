#pragma once
// The catalogue's message for a word text that WordCodec refused, told once to the user.

#include "WordCodec.h"

#include "Win32Types.h"

namespace ZoziriEditor {

class WordRefusalMessage {
public:
    // status is a WordCodec::WordStatus other than WORD_VALID; given names the value in the
    // message ("data value"); details go into the message's details (the word's position).
    static void raise(HWND owner, int status, const WordCodec& codec, const char* given, const char* details = nullptr);
};

} // namespace ZoziriEditor
