#pragma once
// A drop-down list over a non-editable QComboBox. CBN_SELCHANGE is raised by the user's
// choices only; selecting from code raises nothing, as in Win32. With the sorted style,
// AddString inserts in case-insensitive order.

#include "CWnd.h"

#include <QComboBox>

inline constexpr int CB_ERR = -1;

class CComboBox : public QComboBox, public CWnd {
public:
    CComboBox();
    ~CComboBox() override;

    // Returns the index of the new item.
    int AddString(const CString& text);
    int InsertString(int nIndex, const CString& text);
    void ResetContent();
    int GetCount() const;
    // CB_ERR when nothing is selected.
    int GetCurSel() const;
    // -1 clears the selection; an index beyond the items leaves none selected and returns
    // CB_ERR.
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, CString& text) const;

    void applyTemplateStyle(mfc::ControlStyle style) override;

protected:
    // The selected item's text.
    CString windowText() const override;

private:
    bool m_sorted = false;
};
