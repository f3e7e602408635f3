#pragma once
// An edit control over QLineEdit, with Win32's rules:
// - EN_CHANGE for every change of the text, typed or set from code, and for every
//   SetWindowText, also when the text stays the same;
// - LimitText limits only what the user types or pastes; text set from code is kept whole;
// - a read-only edit is drawn on the window's background, as Win32 draws it;
// - EN_KILLFOCUS when the edit loses the focus (a popup opening is no loss);
// - keys pass PreTranslateMessage first; characters (typed text, an input method's committed
//   text, Backspace and the Ctrl letters) arrive as WM_CHAR and other keys as WM_KEYDOWN at WindowProc, whose default
//   processing is the standard edit control's. Cut, copy, paste, clear, undo and set-text run
//   as the messages WM_CUT ... WM_SETTEXT through WindowProc too, from keys, calls and the
//   context menu alike, so a derived edit can take them over;
// - text that the window system hands over (a middle click's primary selection, a drop) is a
//   WM_PASTE of that text at the point, so a derived edit judges it as any other paste.
// With a validator, a character, paste or drop that would leave a text the validator calls
// invalid changes nothing and beeps (MessageBeep); text set from code is kept as it is.
// With the upper-case style the letters a user types or pastes are entered in upper case, as
// Win32's ES_UPPERCASE does; text set from code is kept as it is.
// With the multi-line style the text shows on several lines ("\r\n" or "\n" separated) in a
// plain-text view laid over the edit.

#include "CWnd.h"

#include <QLineEdit>

#include <optional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPlainTextEdit;

class CEdit : public QLineEdit, public CWnd {
public:
    CEdit();
    ~CEdit() override;

    // 0 restores the default (no limit).
    void LimitText(int nChars = 0);
    int GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // EM_LINELENGTH: with -1, the text length less the selected characters.
    int LineLength(int nLine = -1) const;
    // EM_SETSEL: nStart is the anchor, nEnd the caret; (0, -1) selects all, nStart -1 removes
    // the selection. The caret stays in view.
    void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);
    void GetSel(int& nStart, int& nEnd) const;
    // EM_SCROLLCARET: the line edit keeps its caret in view by itself.
    void ScrollCaret();
    void Paste();
    // The text a paste would insert now: the first line of what is pasted (the clipboard's
    // text, or the primary selection or dropped text being pasted), as much of it as the
    // limit leaves room for in place of the selection.
    CString pasteText() const;
    // The text as it would read with inserted in place of the selection (or at the caret).
    CString textWith(const CString& inserted) const;

    void applyTemplateStyle(mfc::ControlStyle style) override;
    void applyTemplateText(const CString& text) override;

protected:
    // Sends a message through WindowProc, remembering it for Default().
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The standard edit control's processing of a message. WM_SETTEXT takes a const CString*
    // in lParam (null: empty); WM_CHAR enters the character in wParam; WM_KEYDOWN processes
    // the key event being delivered; EM_SETSEL selects from wParam to lParam.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc of the message that WindowProc is handling.
    LRESULT Default();

    // What a middle click pastes: the primary selection, where the window system has one.
    virtual CString primarySelection() const;

    CString windowText() const override;
    void setWindowText(const CString& text) override;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The multi-line view's focus changes are the edit's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // As much of text as the limit leaves room for in place of the selection.
    QString limited(const QString& text) const;
    void insertLimited(const QString& text);
    // WM_PASTE of text in place of the clipboard's.
    void pasteOf(const QString& text);
    bool takesDrop(const QDropEvent* event) const;
    // Whether the context menu offers the message's command now.
    bool canDo(UINT message) const;
    void enterChar(UINT ch);
    void showMultiLine(bool on);
    void updateMultiLineView();

    int m_limit = 0;
    bool m_upperCase = false;
    QKeyEvent* m_currentKey = nullptr;
    Message m_current{0, 0, 0};
    std::optional<QString> m_pasted;
    QPlainTextEdit* m_multiLineView = nullptr;
};
