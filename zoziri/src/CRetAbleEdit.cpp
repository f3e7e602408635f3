#include "CRetAbleEdit.h"

#include "ZoziriMemEditDlg.h"

namespace ZoziriEditor {

CRetAbleEdit::CRetAbleEdit(CMemEditDlg* const dialog, const Handler handler) : m_dialog(dialog), m_handler(handler) {}

CRetAbleEdit::~CRetAbleEdit() = default;

BOOL CRetAbleEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        (m_dialog->*m_handler)();
    return CEdit::PreTranslateMessage(msg);
}

} // namespace ZoziriEditor
