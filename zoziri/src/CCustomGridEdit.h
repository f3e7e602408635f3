#pragma once
// The hex grid's data cell editor: the grid's edit control with right-aligned text, the
// caret after the text when editing starts, and a hiding the grid does not react to. Given a
// typing rule (the word codec's), a key or paste after which the text breaks it beeps and
// changes nothing; whether the value fits is told when the cell is stored.

#include "CGXEditControl.h"

#include <functional>
#include <string>

namespace ZoziriEditor {

class CCustomGridEdit : public CGXEditControl {
    Q_OBJECT
public:
    CCustomGridEdit(CGXGridCore* grid, UINT id);
    ~CCustomGridEdit() override;

    void SetActive(BOOL active) override;
    void Init(ROWCOL row, ROWCOL col) override;
    void Hide() override;

    // Whether a text may stand in the editor while it is typed; without one it takes any.
    using TypingRule = std::function<bool(const std::string& text)>;
    void setTypingRule(TypingRule rule) { m_typingRule = std::move(rule); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TypingRule m_typingRule;
};

} // namespace ZoziriEditor
