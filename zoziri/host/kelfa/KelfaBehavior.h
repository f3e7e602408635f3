#pragma once
// The behaviour half of a masked edit: the decisions about what the edit accepts. A behaviour
// serves one KelfaMaskEdit, often the edit part of the same object; the edit routes its
// characters to _OnChar through its OnChar hook.

#include "CString.h"
#include "Win32Types.h"

class CWnd;
class KelfaMaskEdit;

class KelfaBehavior {
public:
    explicit KelfaBehavior(KelfaMaskEdit* pEdit);
    virtual ~KelfaBehavior();
    KelfaBehavior(const KelfaBehavior&) = delete;
    KelfaBehavior& operator=(const KelfaBehavior&) = delete;

    // The edit's text in the accepted form; here the text as it is.
    virtual CString _GetCorrectedText() const;
    // Enters the character into the edit as the standard edit control does: a printable one
    // replaces the selection (or is inserted at the caret) within the edit's text limit;
    // Backspace and the Ctrl letters (copy, cut, paste, undo, select all) do their editing.
    virtual void _OnChar(UINT uChar, UINT nRepCnt, UINT nFlags);
    // The standard processing of the key-down being delivered.
    virtual void _OnKeyDown(UINT uChar, UINT nRepCnt, UINT nFlags);
    // Replaces the edit's text by the corrected text when they differ.
    virtual void _OnKillFocus(CWnd* pNewWnd);
    // Pastes as the edit's own paste handler does.
    virtual LRESULT _OnPaste(WPARAM wParam, LPARAM lParam);
    // The standard processing of the message the edit is handling.
    virtual LRESULT _Default();
    virtual void _Redraw();
    // Whether the character is to be entered; asks the edit's ShouldEnter.
    virtual bool _ShouldEnter(char c) const;

protected:
    KelfaMaskEdit* m_pEdit;
};
