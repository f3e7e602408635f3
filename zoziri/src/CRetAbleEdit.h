#pragma once
// An edit that tells its dialog when Return is pressed in it, so that a dialog without a
// default button can give Return a meaning per edit.

#include "ZoziriApi.h"

#include "CEdit.h"

namespace ZoziriEditor {

class CMemEditDlg;

class ZOZIRI_API CRetAbleEdit : public CEdit {
public:
    enum HandlerStat : int { HANDLER_DONE = 0 };
    using Handler = HandlerStat (CMemEditDlg::*)();

    CRetAbleEdit(CMemEditDlg* const dialog, const Handler handler);
    ~CRetAbleEdit() override;

    // Runs the handler for every key-down of Return, auto-repeated ones included, and leaves
    // the key to the dialog's own processing.
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CMemEditDlg* const m_dialog;
    const Handler m_handler;
};

} // namespace ZoziriEditor
