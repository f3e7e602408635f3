#pragma once
// A cell editor as the grid sees it. The grid registers its editors by control id; a
// cell's style names the id of the editor that edits it.

#include "GXDefs.h"

#include <string>

class QWidget;
class CGXGridWnd;
using CGXGridCore = CGXGridWnd;

class CGXControl {
public:
    CGXControl(CGXGridCore* grid, UINT id);
    CGXControl(const CGXControl&) = delete;
    CGXControl& operator=(const CGXControl&) = delete;
    virtual ~CGXControl();

    virtual QWidget* GetWidget() = 0;

    // Loads the cell's text and attributes into the editor.
    virtual void Init(ROWCOL row, ROWCOL col);
    // Called with TRUE when editing starts in the loaded cell, with FALSE when it ends.
    virtual void SetActive(BOOL active);
    BOOL IsActive() const { return m_active; }
    // Takes the editor off the screen.
    virtual void Hide() = 0;

    // The text to store into the cell, and whether the user changed it since Init.
    virtual std::string GetCurrentText() const = 0;
    virtual BOOL GetModify() const = 0;

    CGXGridCore* Grid() const { return m_grid; }
    UINT GetID() const { return m_id; }

    ROWCOL m_nRow = 0;
    ROWCOL m_nCol = 0;

private:
    CGXGridCore* m_grid;
    UINT m_id;
    BOOL m_active = FALSE;
};
