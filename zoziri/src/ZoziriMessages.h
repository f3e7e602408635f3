#pragma once
// The module's message catalogue: one raiser per message. Each packs its arguments into an
// argument set and asks the host's message service; every raiser shares one algorithm. The
// raisers of file faults take what the memory-model library said of the fault (the line, the
// address), which the service shows in the message's details.

#include "Win32Types.h"

extern "C" {
int ZoziriMsgBadNumberString(HWND owner, int defaultAnswer, const char* given, const char* radixName,
                             const char* details = nullptr);
int ZoziriMsgTooLarge(HWND owner, int defaultAnswer, const char* given, const char* details = nullptr);
int ZoziriMsgTooLargeForDec(HWND owner, int defaultAnswer, const char* given, const char* details = nullptr);
int ZoziriMsgCantDisplayAsDec(HWND owner, int defaultAnswer, const char* subject, const char* details = nullptr);
int ZoziriMsgBadRangeNumbers(HWND owner, int defaultAnswer, const char* label, const char* value, int lower, int upper);
int ZoziriMsgBadRangeTexts(HWND owner, int defaultAnswer, const char* label, const char* value, const char* lower,
                           const char* upper, const char* details = nullptr);
int ZoziriMsgInvalidParameter(HWND owner, int defaultAnswer, const char* given, const char* details = nullptr);
int ZoziriMsgCouldNotCascade(HWND owner, int defaultAnswer);
int ZoziriMsgUnableToFind(HWND owner, int defaultAnswer, const char* what);
int ZoziriMsgUnableToOpen(HWND owner, int defaultAnswer, const char* what, const char* details = nullptr);
int ZoziriMsgUnknownFormat(HWND owner, int defaultAnswer, const char* what, const char* details = nullptr);
int ZoziriMsgFilesAreDirs(HWND owner, int defaultAnswer, int count, const char* list);
int ZoziriMsgWdxwwMustEqualRdxrw(HWND owner, int defaultAnswer);
int ZoziriMsgWwAndRwNotMultiples(HWND owner, int defaultAnswer);
int ZoziriMsgConfirmOverwrite(HWND owner, int defaultAnswer, int count, const char* list);
int ZoziriMsgBadFilePrefix(HWND owner, int defaultAnswer, const char* prefix);
int ZoziriMsgImportFromBase(HWND owner, int defaultAnswer, const char* start, const char* base,
                            const char* details = nullptr);
int ZoziriMsgImportAsFormat(HWND owner, int defaultAnswer, const char* format, const char* details = nullptr);
int ZoziriMsgDiscardChanges(HWND owner, int defaultAnswer);
}
