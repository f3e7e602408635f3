#include "CGXControl.h"

CGXControl::CGXControl(CGXGridCore* grid, UINT id) : m_grid(grid), m_id(id) {}

CGXControl::~CGXControl() = default;

void CGXControl::Init(ROWCOL row, ROWCOL col)
{
    m_nRow = row;
    m_nCol = col;
}

void CGXControl::SetActive(BOOL active)
{
    m_active = active;
}
