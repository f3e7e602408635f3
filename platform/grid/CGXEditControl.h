#pragma once
// The grid's text cell editor: an edit control laid over the cell being edited.

#include "CEdit.h"
#include "CGXControl.h"

class CGXEditControl : public CEdit, public CGXControl {
    Q_OBJECT
public:
    CGXEditControl(CGXGridCore* grid, UINT id);
    ~CGXEditControl() override;

    QWidget* GetWidget() override { return this; }
    // Text, length limit and alignment from the cell's style.
    void Init(ROWCOL row, ROWCOL col) override;
    // Editing starts with nothing selected and the caret after the text.
    void SetActive(BOOL active) override;
    void Hide() override;
    std::string GetCurrentText() const override;
    BOOL GetModify() const override;

    DWORD GetExStyle() const { return m_exStyle; }
    // WS_EX_RTLREADING right-aligns the text, whatever the cell's alignment.
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    // The editor's own visibility: its grid may be hidden while it is open.
    BOOL IsWindowVisible() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);

    // However the editor is hidden (by its grid's view too), it goes through Hide().
    void setVisible(bool visible) override;

    // Notifications of a cell editor are its grid's affair, not the dialog's.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void applyAlignment();

    DWORD m_exStyle = 0;
    Qt::Alignment m_cellAlignment = Qt::AlignLeft;
    bool m_hiding = false;
};
