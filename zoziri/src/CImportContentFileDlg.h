#pragma once
// The file dialog of an import: an open-file dialog that accepts only a file that can be
// opened and whose content the memory-model library reads as one of its formats, and that
// remembers the format it found. The confirming button reads "OK".

#include "CFileDialog.h"

#include "OrvaneCascade.h"

#include <istream>
#include <string>

namespace ZoziriEditor {

class CImportContentFileDlg : public CFileDialog {
public:
    using FileFormat = OrvaneCascade::CascadeConverter::FileFormat;

    // Every text may be null; without a title the dialog keeps the system's own.
    CImportContentFileDlg(const char* title, const char* defaultExtension, const char* fileName, DWORD flags,
                          const char* filter, CWnd* parent);

    BOOL OnInitDialog() override;

    // The filter of an import: an entry per format of liborvane's table, then all files.
    static std::string importFilter();

    // What the acceptance test found; meaningful after DoModal returned IDOK.
    FileFormat getFileFormat() const;

protected:
    // Refuses, with a message, a file that cannot be opened or is no content file.
    BOOL OnFileNameOK() override;

private:
    // validateInputFile's status for the stream of the file at path.
    int validate(std::istream& in, const QString& path);
    // The format the file at path is read in where its content does not tell it; else UNKNOWN_FORMAT.
    FileFormat chosenFormat(const QString& path) const;
    // The format of the selected filter entry; UNKNOWN_FORMAT for all files.
    FileFormat formatOfSelectedFilter() const;

    // The dialog's own copy of the title, alive as long as the dialog.
    std::string m_title;
    FileFormat m_fileFormat = OrvaneCascade::CascadeConverter::UNKNOWN_FORMAT;
};

} // namespace ZoziriEditor
