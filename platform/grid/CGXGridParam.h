#pragma once
// Options a grid keeps for its editing. The grid records no undo steps; the flag is kept so
// that callers can bracket their layout changes as they would with a recording grid.

#include "GXDefs.h"

class CGXGridParam {
public:
    void EnableUndo(BOOL enable) { m_undoEnabled = enable; }
    BOOL IsEnableUndo() const { return m_undoEnabled; }

private:
    BOOL m_undoEnabled = TRUE;
};
