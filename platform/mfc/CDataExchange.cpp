#include "CDataExchange.h"

#include "CDialog.h"

#include <stdexcept>
#include <string>

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (pDX->m_pDlgWnd->GetDlgItem(nIDC) == rControl.GetSafeHwnd())
        return;
    if (!rControl.SubclassDlgItem(UINT(nIDC), pDX->m_pDlgWnd))
        throw std::invalid_argument("The dialog template has no control " + std::to_string(nIDC) + " to bind.");
}
