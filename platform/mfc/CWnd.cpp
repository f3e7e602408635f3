#include "CWnd.h"

#include "CDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

struct KeyCode {
    int key;
    UINT vk;
};

// Keys whose virtual key is not their Qt code; letters and digits are the same in both.
constexpr KeyCode kVirtualKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
};

UINT virtualKey(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    for (const KeyCode& code : kVirtualKeys) {
        if (code.key == key)
            return code.vk;
    }
    return 0;
}

} // namespace

CWnd::CWnd(QWidget* self) : m_self(self) {}

CWnd::~CWnd() = default;

CWnd* CWnd::FromHandle(HWND widget)
{
    return dynamic_cast<CWnd*>(widget);
}

CDialog* CWnd::GetParentDialog() const
{
    for (QWidget* w = m_self->parentWidget(); w; w = w->parentWidget()) {
        if (auto* dialog = dynamic_cast<CDialog*>(w))
            return dialog;
    }
    return nullptr;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    const BOOL wasVisible = !m_self->isHidden();
    m_self->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    const BOOL wasDisabled = !m_self->isEnabled();
    m_self->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_self->isVisible();
}

HWND CWnd::SetFocus()
{
    HWND previous = QApplication::focusWidget();
    m_self->setFocus(Qt::OtherFocusReason);
    return previous;
}

void CWnd::RedrawWindow(UINT flags)
{
    if (flags & RDW_UPDATENOW)
        m_self->repaint();
    else
        m_self->update();
}

void CWnd::GetClientRect(QRect* rect) const
{
    *rect = m_self->rect();
}

void CWnd::SetIcon(const HICON& icon, BOOL)
{
    // Qt keeps one window icon and picks the size it needs from it.
    m_self->window()->setWindowIcon(icon);
}

void CWnd::SetWindowText(const CString& text)
{
    setWindowText(text);
}

void CWnd::GetWindowText(CString& text) const
{
    text = windowText();
}

CString CWnd::GetWindowText() const
{
    return windowText();
}

int CWnd::GetWindowTextLength() const
{
    return int(windowText().size());
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    auto* dialog = dynamic_cast<CDialog*>(pParent);
    return dialog && dialog->bindDlgItem(int(nID), m_self);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

bool CWnd::isMenuFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

bool CWnd::isFocusLoss(const QWidget* control, const QFocusEvent* event)
{
    if (isMenuFocusReason(event->reason()))
        return false;
    const QWidget* next = QApplication::focusWidget();
    return !(next && next != control && control->isAncestorOf(next));
}

MSG CWnd::keyMessage(HWND hwnd, UINT message, const QKeyEvent* event)
{
    constexpr LPARAM previousStateDown = 1L << 30;
    constexpr LPARAM transitionUp = 1L << 31;
    LPARAM lParam = LPARAM(std::max(1, event->count()) & 0xFFFF);
    if (message == WM_KEYUP)
        lParam |= previousStateDown | transitionUp;
    else if (event->isAutoRepeat())
        lParam |= previousStateDown;
    return MSG{hwnd, message, virtualKey(event->key()), lParam};
}

void CWnd::applyCommonStyle(QWidget* control, mfc::ControlStyle style)
{
    control->setVisible(!(style & mfc::StyleHidden));
    control->setEnabled(!(style & mfc::StyleDisabled));
    if (control->focusPolicy() != Qt::NoFocus)
        control->setFocusPolicy(style & mfc::StyleNoTabStop ? Qt::ClickFocus : Qt::StrongFocus);
}

void CWnd::applyTemplateStyle(mfc::ControlStyle style)
{
    applyCommonStyle(m_self, style);
}

void CWnd::applyTemplateText(const CString& text)
{
    setWindowText(text);
}

void CWnd::NotifyParent(UINT code)
{
    LRESULT result = 0;
    if (OnChildNotify(WM_COMMAND, MAKEWPARAM(UINT(m_id), code), 0, &result))
        return;
    if (CDialog* dialog = GetParentDialog())
        dialog->OnCmdMsg(m_id, code);
}

CString CWnd::windowText() const
{
    return m_self->windowTitle();
}

void CWnd::setWindowText(const CString& text)
{
    m_self->setWindowTitle(text);
}
