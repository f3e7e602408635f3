#include "CFileDialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QLineEdit>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : QFileDialog(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr), CWnd(this)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(bOpenFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"));
    setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(bOpenFileDialog && (dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, !(dwFlags & OFN_OVERWRITEPROMPT));
    if (lpszDefExt)
        setDefaultSuffix(QString::fromUtf8(lpszDefExt));
    if (lpszFilter)
        setNameFilters(nameFilters(lpszFilter));
    if (lpszFileName)
        selectFile(QFile::decodeName(lpszFileName));
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal()
{
    m_pathName.clear();
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnInitDialog()
{
    return TRUE;
}

CString CFileDialog::GetPathName() const
{
    return m_pathName.isEmpty() ? selectedFiles().value(0) : m_pathName;
}

void CFileDialog::SetControlText(int nID, const CString& text)
{
    if (nID == IDOK)
        setLabelText(QFileDialog::Accept, text);
    else if (nID == IDCANCEL)
        setLabelText(QFileDialog::Reject, text);
}

QStringList CFileDialog::nameFilters(const char* lpszFilter)
{
    QStringList filters;
    const QStringList parts = QString::fromUtf8(lpszFilter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString name = parts[i];
        // Qt reads the patterns from the name's last parentheses: give it the real ones.
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        if (open > 0 && name.endsWith(QLatin1Char(')')))
            name = name.left(open);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters.append(name.trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

void CFileDialog::accept()
{
    const QStringList files = selectedFiles();
    const QFileInfo chosen(files.value(0));
    // A folder is opened, and a missing file the dialog demands is refused, before the name
    // counts as confirmed.
    const bool confirmed = files.size() == 1 && !chosen.isDir() && (fileMode() == QFileDialog::AnyFile || chosen.exists());
    if (confirmed) {
        m_pathName = files.front();
        if (OnFileNameOK()) {
            forgetListSelection();
            return;
        }
    }
    QFileDialog::accept();
}

void CFileDialog::forgetListSelection()
{
    auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString name = nameEdit ? nameEdit->text() : QString();
    for (auto* view : findChildren<QAbstractItemView*>()) {
        if (view->selectionModel())
            view->selectionModel()->clear();
    }
    if (nameEdit)
        nameEdit->setText(name);
}
