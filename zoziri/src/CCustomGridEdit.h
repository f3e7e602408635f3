#pragma once
// The hex grid's data cell editor: the grid's edit control with right-aligned text, the
// caret after the text when editing starts, and a hiding the grid does not react to.

#include "CGXEditControl.h"

namespace ZoziriEditor {

class CCustomGridEdit : public CGXEditControl {
    Q_OBJECT
public:
    CCustomGridEdit(CGXGridCore* grid, UINT id);
    ~CCustomGridEdit() override;

    void SetActive(BOOL active) override;
    void Init(ROWCOL row, ROWCOL col) override;
    void Hide() override;
};

} // namespace ZoziriEditor
