#pragma once
// A tab control over QTabBar. TCN_SELCHANGE is raised when the user selects a tab; inserting
// and selecting tabs from code raise nothing, as in Win32. The control covers its whole
// template rectangle, and as in Win32 only its tab strip takes the mouse: clicks on its
// display area reach the controls that lie there.

#include "CWnd.h"

#include <QTabBar>

class CTabCtrl : public QTabBar, public CWnd {
public:
    CTabCtrl();
    ~CTabCtrl() override;

    // Returns the index of the new tab, -1 on failure.
    int InsertItem(int nItem, const CString& text);
    BOOL DeleteAllItems();
    int GetCurSel() const;
    // Returns the previously selected tab, -1 when none was or nItem is out of range.
    int SetCurSel(int nItem);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void tabLayoutChange() override;

private:
    void updateMask();

    bool m_fromCode = false;
};
