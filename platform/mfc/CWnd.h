#pragma once
// The part every window of the window-system layer shares: its control id, the Win32 window
// calls the module makes, the key pre-translation hook and the report of notifications to the
// owning dialog. A window class derives from a Qt widget first and CWnd second, and hands its
// own widget to the CWnd constructor.

#include "CString.h"
#include "Resources.h"
#include "Win32Messages.h"

#include <QIcon>

class QFocusEvent;
class QKeyEvent;
class QRect;
class CDialog;

using HICON = QIcon;

class CWnd {
public:
    explicit CWnd(QWidget* self);
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_self; }
    // The CWnd that the widget is, or null when it is a plain Qt widget.
    static CWnd* FromHandle(HWND widget);

    int GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(int id) { m_id = id; }

    // The dialog whose control this window is, or null.
    CDialog* GetParentDialog() const;

    BOOL ShowWindow(int nCmdShow);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowVisible() const;
    // Returns the window that had the focus before.
    HWND SetFocus();
    void RedrawWindow(UINT flags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    void GetClientRect(QRect* rect) const;
    void SetIcon(const HICON& icon, BOOL bBigIcon);

    void SetWindowText(const CString& text);
    void GetWindowText(CString& text) const;
    CString GetWindowText() const;
    int GetWindowTextLength() const;

    // Takes the place of the dialog control nID: its geometry, styles, text, tab-order and
    // z-order position; the control the template created is removed. False when pParent is no
    // dialog or has no such control.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Edits call it for every key-down and key-up they receive, before they or their dialog
    // process it; TRUE consumes the key.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // A notification of this window to its parent is offered here first; TRUE keeps it from
    // the parent.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Win32's focus-loss rule: a focus-out caused by opening a menu or popup, or focus moving
    // into one of control's own children, is no loss of the focus.
    static bool isFocusLoss(const QWidget* control, const QFocusEvent* event);
    // Whether the focus moved for a menu: a popup opening, or the menu bar entered from the
    // keyboard (Alt, F10) or left again. Win32 keeps the focus where it was for both.
    static bool isMenuFocusReason(Qt::FocusReason reason);

    // The key message (WM_KEYDOWN or WM_KEYUP) of a Qt key event: the virtual key in wParam,
    // repeat count and key state in lParam.
    static MSG keyMessage(HWND hwnd, UINT message, const QKeyEvent* event);
    // The template styles every kind of control takes, also one that is no CWnd: hidden,
    // disabled, and no tab stop (a control that takes the focus then takes it by click only).
    static void applyCommonStyle(QWidget* control, mfc::ControlStyle style);

    // Applies the template styles this window kind knows (the dialog calls it when it builds
    // or binds the control): visibility, enabled state and tab stop for every kind.
    virtual void applyTemplateStyle(mfc::ControlStyle style);
    // The template's text, set without raising a change notification.
    virtual void applyTemplateText(const CString& text);

protected:
    // Reports (id, code) to the owning dialog, through OnChildNotify first.
    void NotifyParent(UINT code);

    virtual CString windowText() const;
    virtual void setWindowText(const CString& text);

private:
    QWidget* m_self;
    int m_id = 0;
};
