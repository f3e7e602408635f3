#pragma once
// The grid's text cell editor: a line edit laid over the cell being edited, with the Win32
// edit-control roles that editor subclasses use.

#include "CGXControl.h"

#include <QLineEdit>

class CGXEditControl : public QLineEdit, public CGXControl {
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

    // EM_LINELENGTH with -1: the characters of the text that are not selected.
    int LineLength(int line = -1) const;
    // EM_SETSEL: start -1 removes the selection, end -1 means the end of the text; the caret
    // goes to end.
    void SetSel(int start, int end);

    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    // The editor's own visibility, whatever its grid's.
    BOOL IsWindowVisible() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void ShowWindow(int command);

    // Hiding goes through Hide(), whoever hides the editor.
    void setVisible(bool visible) override;

private:
    void applyAlignment();

    DWORD m_exStyle = 0;
    Qt::Alignment m_cellAlignment = Qt::AlignLeft;
};
