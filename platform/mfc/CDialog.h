#pragma once
// A modal dialog built from a dialog template found by id along the resource chain. The window
// (the template's controls) is created by DoModal, as in Win32; the object can be built and
// its members constructed before that. Controls report (id, notification code) and menu
// commands (id, CN_COMMAND) through OnCmdMsg, which a dialog overrides with its message map
// (MessageMapEntry.h).
//
// Keys, as Win32 dialogs handle them: Return on a focused push button clicks that button;
// Return anywhere else sends the template's default push button (IDOK when there is none);
// keypad Enter is Return; Escape and the close box send IDCANCEL; F1 calls OnCommandHelp.
//
// A resizable template's dialog can grow and be maximised, never below the template's size:
// its controls follow their anchors and OnSize runs. It opens at the size, and the maximised
// state, that the user last gave a dialog of the same template, fitted to the screen; the
// application's settings keep them from one run to the next (KeptWindowSize.h).

#include "CWnd.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QMenu;
class QVBoxLayout;
class CDataExchange;
class CDC;
class CMenu;

using HBRUSH = const void*;  // null: the system's own brush

class CDialog : public QDialog, public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window from the template (on the first call), runs OnInitDialog and the modal
    // loop; returns the code given to EndDialog (IDOK 1, IDCANCEL 2), -1 when the template is
    // not on the resource chain.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The widget of control id, or null.
    HWND GetDlgItem(int id) const;
    // Moves the focus to the control as Tab would (an edit's text is selected).
    void GotoDlgCtrl(HWND control);

    // Handles the notification or command: IDOK and IDCANCEL (BN_CLICKED) run OnOK and
    // OnCancel. A dialog with a message map returns dispatchMessage(...) || CDialog::OnCmdMsg.
    virtual BOOL OnCmdMsg(int id, UINT code);

    // Shows the menu as the dialog's menu bar, above the template's area; its commands arrive
    // as (command id, CN_COMMAND) and each popup calls OnInitMenuPopup before it opens. The
    // dialog takes the menu's widgets over; the CMenu must outlive the dialog's window.
    void SetMenu(CMenu* pMenu);

    // Places member at control id of the template (see CWnd::SubclassDlgItem); usable for
    // widgets that are no CWnd.
    bool bindDlgItem(int id, QWidget* member);

    // The dialog font's base units: the average width of the alphabet's characters and the
    // font's height. A dialog unit is a quarter of the first horizontally, an eighth of the
    // second vertically.
    QSize baseUnits() const;
    // Maps a rectangle in dialog units (x, y, width, height) to pixels, as Win32 does.
    QRect MapDialogRect(const QRect& dialogUnits) const;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    // Asked once for every control after OnInitDialog; pDC->SetTextColor colours its text.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    // After the controls of a resizable dialog have followed a change of its size; cx and cy
    // are the template area's new size in pixels, nType SIZE_RESTORED or SIZE_MAXIMIZED.
    virtual void OnSize(UINT nType, int cx, int cy);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;
    void reject() override;

private:
    struct Control {
        const mfc::ControlTemplate* tmpl;
        QPointer<QWidget> widget;
        bool fromTemplate;  // built by the dialog, not a member bound to the control
        QRect place;        // in the template area at the template's size
    };

    bool createWindow();
    QWidget* createControl(const mfc::ControlTemplate& tmpl);
    QRect placeControl(QWidget* widget, const mfc::ControlTemplate& tmpl);
    void orderControls();
    // The controls in layout order (see mfc::DialogTemplate::layoutOrder).
    std::vector<const Control*> layoutOrdered() const;
    void followAnchors();
    void closeMenuBarPopup(QMenu& popup, QEvent& escape);
    void restoreKeptSize();
    void keepSize() const;
    void attachMenu();
    void colourControls();
    // Gives every edit its label's text as its accessible name.
    void nameEdits();
    static void nameControl(QWidget* control, const QString& name);
    const Control* findControl(int id) const;
    void pressReturn();
    void connectMenu(QWidget* menu);

    UINT m_nIDTemplate;
    const mfc::DialogTemplate* m_template = nullptr;
    QWidget* m_client = nullptr;        // the template's area
    QVBoxLayout* m_layout = nullptr;
    std::vector<Control> m_controls;    // template order
    int m_defaultId = IDOK;
    CMenu* m_menu = nullptr;
    bool m_menuAttached = false;
    bool m_ended = false;
};
