#include "CGXEditControl.h"

#include "CGXGridWnd.h"
#include "CGXStyle.h"

#include <algorithm>

namespace {

// QLineEdit's own default: no limit of its own.
constexpr int kNoLengthLimit = 32767;

} // namespace

CGXEditControl::CGXEditControl(CGXGridCore* grid, UINT id)
    : QLineEdit(grid ? grid->viewport() : nullptr), CGXControl(grid, id)
{
    setFrame(false);
    QLineEdit::setVisible(false);
}

CGXEditControl::~CGXEditControl() = default;

void CGXEditControl::Init(ROWCOL row, ROWCOL col)
{
    CGXControl::Init(row, col);
    CGXStyle style;
    Grid()->ComposeStyleRowCol(row, col, style);
    const QString text = QString::fromStdString(style.GetValue());
    const int limit = style.GetMaxLength() ? style.GetMaxLength() : kNoLengthLimit;
    // The limit is for typing: the cell's own text stays whole.
    setMaxLength(std::max(limit, static_cast<int>(text.size())));
    setText(text);
    m_cellAlignment = style.GetAlignmentFlags();
    applyAlignment();
}

void CGXEditControl::SetActive(BOOL active)
{
    CGXControl::SetActive(active);
    if (active)
        deselect();
}

void CGXEditControl::Hide()
{
    ShowWindow(SW_HIDE);
}

std::string CGXEditControl::GetCurrentText() const
{
    return text().toStdString();
}

BOOL CGXEditControl::GetModify() const
{
    return isModified() ? TRUE : FALSE;
}

int CGXEditControl::LineLength(int) const
{
    return static_cast<int>(text().size() - selectedText().size());
}

void CGXEditControl::SetSel(int start, int end)
{
    if (start < 0) {
        deselect();
        return;
    }
    if (end < 0)
        end = static_cast<int>(text().size());
    if (start == end) {
        deselect();
        setCursorPosition(end);
    } else {
        setSelection(start, end - start);
    }
}

BOOL CGXEditControl::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    m_exStyle = (m_exStyle & ~remove) | add;
    applyAlignment();
    return TRUE;
}

BOOL CGXEditControl::IsWindowVisible() const
{
    return isHidden() ? FALSE : TRUE;
}

void CGXEditControl::MoveWindow(int x, int y, int width, int height, BOOL)
{
    setGeometry(x, y, width, height);
}

void CGXEditControl::ShowWindow(int command)
{
    QLineEdit::setVisible(command != SW_HIDE);
}

void CGXEditControl::setVisible(bool visible)
{
    if (visible)
        QLineEdit::setVisible(true);
    else
        Hide();
}

void CGXEditControl::applyAlignment()
{
    const Qt::Alignment horizontal = (m_exStyle & WS_EX_RTLREADING) ? Qt::AlignRight : m_cellAlignment;
    setAlignment(horizontal | Qt::AlignVCenter);
}
