#pragma once
// The file dialog over Qt's own widget-based QFileDialog (not the desktop's native one), so
// that OnFileNameOK can keep it open. The filter is given in the Win32 form
// "Name (*.x)|*.x|Other|*.y;*.z||"; "*.*" matches every file, as in Win32.

#include "CWnd.h"

#include <QFileDialog>

class CFileDialog : public QFileDialog, public CWnd {
public:
    // Without OFN_FILEMUSTEXIST an open dialog accepts names of files that do not exist, so
    // that OnFileNameOK judges them.
    explicit CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    // Runs OnInitDialog, then the dialog; IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();

    // The full path of the chosen file; during OnFileNameOK, of the name being confirmed.
    CString GetPathName() const;
    // IDOK names the confirming button, IDCANCEL the cancelling one.
    void SetControlText(int nID, const CString& text);

    // Win32 filter text to Qt name filters; exposed for the tests.
    static QStringList nameFilters(const char* lpszFilter);

protected:
    // Asked when the user confirms a file name: nonzero refuses it and keeps the dialog open.
    virtual BOOL OnFileNameOK();

    void accept() override;

private:
    // A refused file stays in the name box but leaves the list's selection: Qt would add a
    // name typed next to it rather than put the new one in its place.
    void forgetListSelection();

    CString m_pathName;
};
