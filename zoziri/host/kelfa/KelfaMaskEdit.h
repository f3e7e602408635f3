#pragma once
// The host's masked-edit base: an edit whose typed characters go to a virtual character hook
// (a derived edit hands them to its behaviour, KelfaBehavior.h), and whose cut, paste, clear
// and set-text messages have handlers of their own. Key-downs and focus changes act as in a
// plain edit. A paste asks GetCorrectedText for the validated text and keeps that.

#include "CEdit.h"

class KelfaBehavior;

class KelfaMaskEdit : public CEdit {
public:
    KelfaMaskEdit();
    ~KelfaMaskEdit() override;

    // The complete current text.
    CString GetText() const;
    bool IsReadOnly() const;

    // The text brought into the form the edit accepts; the plain edit accepts any text.
    virtual CString GetCorrectedText() const;
    virtual void Redraw();
    // Whether a character is entered at all; the plain edit enters every one.
    virtual bool ShouldEnter(UINT nChar) const;

protected:
    // WM_CHAR: the typed character, its repeat count and the key flags (the high word of the
    // key message's lParam). The plain edit enters it.
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

    LRESULT OnCut(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    LRESULT OnClear(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    friend class KelfaBehavior;
};
