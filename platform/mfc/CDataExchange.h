#pragma once
// Data exchange between a dialog and its members: DDX_Control binds a member window to the
// template's control of that id.

#include "Win32Types.h"

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
};

// The member takes the place of control nIDC (CWnd::SubclassDlgItem) the first time; a member
// already bound stays as it is. Throws std::invalid_argument when the template has no nIDC.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
