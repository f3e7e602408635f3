#include "CImportContentFileDlg.h"

#include "ContentFileFormats.h"
#include "ContentFileProgress.h"
#include "LocalFileName.h"
#include "ZoziriMessages.h"

#include "MdbMessages.h"

#include <fstream>

namespace ZoziriEditor {

namespace {

using CascadeConverter = OrvaneCascade::CascadeConverter;

constexpr char kSelectedFile[] = "selected file";
constexpr char kAllFiles[] = "All Files (*.*)|*.*||";

// The format a file's extension names, where its content cannot tell it (a raw image).
CascadeConverter::FileFormat formatOnlyNamedBy(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return CascadeConverter::UNKNOWN_FORMAT;
    const auto* row = OrvaneCascade::findContentFileFormat(
        OrvaneCascade::contentFileFormatOfExtension(path.mid(dot + 1).toStdString()));
    return row && !row->recognises ? row->format : CascadeConverter::UNKNOWN_FORMAT;
}

} // namespace

std::string CImportContentFileDlg::importFilter()
{
    std::string filter;
    for (const OrvaneCascade::ContentFileFormat& row : OrvaneCascade::contentFileFormats())
        if (!row.importFilter.empty())
            filter += std::string(row.importFilter) + "|";
    return filter + kAllFiles;
}

CImportContentFileDlg::FileFormat CImportContentFileDlg::formatOfSelectedFilter() const
{
    const QString selected = selectedNameFilter();
    for (const OrvaneCascade::ContentFileFormat& row : OrvaneCascade::contentFileFormats()) {
        const std::string entry = std::string(row.importFilter) + "||";
        if (!row.importFilter.empty() && nameFilters(entry.c_str()).value(0) == selected)
            return row.format;
    }
    return CascadeConverter::UNKNOWN_FORMAT;
}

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

CImportContentFileDlg::FileFormat CImportContentFileDlg::chosenFormat(const QString& path) const
{
    // A format that the content does not tell is chosen by its filter entry, or a raw image by
    // its name; the others are told by the content, whatever entry is selected.
    const FileFormat selected = formatOfSelectedFilter();
    const auto* row = OrvaneCascade::findContentFileFormat(selected);
    return row && !row->recognises ? selected : formatOnlyNamedBy(path);
}

BOOL CImportContentFileDlg::OnFileNameOK()
{
    const QString path = GetPathName();
    std::ifstream in(LocalFileName::fromPath(path));
    if (!in.good()) {
        ZoziriMsgUnableToOpen(GetSafeHwnd(), MdbOK, kSelectedFile);
        return TRUE;
    }
    // A format the content does not tell is checked by the import itself, against the port's
    // shape that its words need (a word-addressed record holds the port's words).
    FileFormat format = chosenFormat(path);
    if (format == CascadeConverter::UNKNOWN_FORMAT) {
        if (validate(in, path) != CascadeConverter::FILE_SUCCESS) {
            ZoziriMsgUnknownFormat(GetSafeHwnd(), MdbOK, kSelectedFile,
                                   CascadeConverter::getLastFileStatus().text.c_str());
            return TRUE;
        }
        format = CascadeConverter::detectFileFormat(in);
    }
    m_fileFormat = format;
    return CFileDialog::OnFileNameOK();
}

} // namespace ZoziriEditor
