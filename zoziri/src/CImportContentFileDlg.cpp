#include "CImportContentFileDlg.h"

#include "ContentFileProgress.h"
#include "LocalFileName.h"
#include "ZoziriMessages.h"

#include "MdbMessages.h"

#include <fstream>

namespace ZoziriEditor {

namespace {

using CascadeConverter = OrvaneCascade::CascadeConverter;

constexpr char kSelectedFile[] = "selected file";
constexpr char kRawBinarySuffix[] = ".bin";

} // namespace

CImportContentFileDlg::CImportContentFileDlg(const char* title, const char* defaultExtension, const char* fileName,
                                             DWORD flags, const char* filter, CWnd* parent)
    : CFileDialog(TRUE, defaultExtension, fileName, flags, filter, parent)
{
    if (title) {
        m_title = title;
        setWindowTitle(QString::fromStdString(m_title));
    }
}

BOOL CImportContentFileDlg::OnInitDialog()
{
    CFileDialog::OnInitDialog();
    SetControlText(IDOK, "OK");
    return TRUE;
}

CImportContentFileDlg::FileFormat CImportContentFileDlg::getFileFormat() const
{
    return m_fileFormat;
}

int CImportContentFileDlg::validate(std::istream& in, const QString& path)
{
    // The whole file is read here: a large one shows its progress, gone before any message.
    ContentFileProgress progress(GetSafeHwnd(), QStringLiteral("Checking %1 ...").arg(path));
    return CascadeConverter::validateInputFile(in, &progress);
}

BOOL CImportContentFileDlg::OnFileNameOK()
{
    const QString path = GetPathName();
    std::ifstream in(LocalFileName::fromPath(path));
    if (!in.good()) {
        ZoziriMsgUnableToOpen(GetSafeHwnd(), MdbOK, kSelectedFile);
        return TRUE;
    }
    // A raw image has no content to tell it by: its name does, and the import reads it whole.
    if (path.endsWith(QLatin1String(kRawBinarySuffix), Qt::CaseInsensitive)) {
        m_fileFormat = CascadeConverter::RAW_BINARY;
        return CFileDialog::OnFileNameOK();
    }
    if (validate(in, path) != CascadeConverter::FILE_SUCCESS) {
        ZoziriMsgUnknownFormat(GetSafeHwnd(), MdbOK, kSelectedFile, CascadeConverter::getLastFileStatus().text.c_str());
        return TRUE;
    }
    m_fileFormat = CascadeConverter::detectFileFormat(in);
    return CFileDialog::OnFileNameOK();
}

} // namespace ZoziriEditor
