#include "WordRefusalMessage.h"

#include "ZoziriMessages.h"

#include "MdbMessages.h"
#include "Win32Functions.h"

namespace ZoziriEditor {

void WordRefusalMessage::raise(HWND owner, int status, const WordCodec& codec, const char* given, const char* details)
{
    switch (status) {
    case WordCodec::WORD_TOO_WIDE:
        ZoziriMsgTooLarge(owner, MdbOK, given, details);
        break;
    case WordCodec::WORD_NOT_A_NUMBER:
        ZoziriMsgBadNumberString(owner, MdbOK, given, NumGeneral::numFormatToFormatName(codec.format()).c_str(), details);
        break;
    case WordCodec::WORD_INVALID:
        ZoziriMsgInvalidParameter(owner, MdbOK, given, details);
        break;
    case WordCodec::WORD_TOO_LARGE_FOR_DEC:
        ZoziriMsgTooLargeForDec(owner, MdbOK, given, details);
        break;
    default:
        MessageBox(owner, "Internal Error: Unknown error!");
        break;
    }
}

} // namespace ZoziriEditor
