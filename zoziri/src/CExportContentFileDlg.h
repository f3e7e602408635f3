#pragma once
// "Export Content" (dialog 134): the file prefix, file type, base address and export folder of an export,
// edited in place in the caller's description, with a live preview of the file names the
// export will write. Export checks the folder and every file that would be written before
// the dialog ends with IDOK; the caller then writes.

#include "CComboBox.h"
#include "CDialog.h"
#include "CEdit.h"
#include "MessageMapEntry.h"
#include "RadixDataEdit.h"

#include "OrvaneCascade.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZoziriEditor {

class CExportContentFileDlg : public CDialog {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;
    using FileFormat = CascadeConverter::FileFormat;

    // Neither the description nor the converter is owned; both must outlive the dialog.
    CExportContentFileDlg(const char* title, CascadeConverter::OutputFileDescriptionStruct* description,
                          CascadeConverter* converter);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int id, UINT code) override;

    // The File Type box lists the export formats in table order. Both throw
    // std::invalid_argument for a value outside the table.
    static std::size_t fileFormatToComboIdx(FileFormat format);
    static FileFormat comboIdxToFileFormat(std::size_t index);

    // The names of the files that an export of description writes, in the library's order.
    static std::vector<std::string> predictedFileNames(const CascadeConverter& converter,
                                                       const CascadeConverter::OutputFileDescriptionStruct& description);

    // Message-map handlers.
    void OnEnChangeEditFilePrefix();
    void OnEnChangeEditExportLocation();
    void OnBnClickedButtonBrowse();
    void OnBnClickedButtonExport();
    void OnCbnSelchangeComboFileType();
    void OnEnChangeEditBaseAddress();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    static const mfc::MessageMapEntry<CExportContentFileDlg> messageMap[];

    void fillFileTypeCombo();
    void updateOutputFiles();
    void showDirectory(const std::string& directory);
    // The Base Address field takes input only for a format that has a base address.
    void enableBaseAddress();

    std::string m_title;
    CEdit m_filePrefixEdit;
    CComboBox m_fileTypeCombo;
    // Hexadecimal, as addresses are given: the byte address of the port's byte 0.
    RadixDataEdit m_baseAddressEdit;
    CEdit m_exportLocationEdit;
    CEdit m_outputFilesEdit;
    CascadeConverter* m_converter;
    CascadeConverter::OutputFileDescriptionStruct* m_description;
    // What the prefix and folder boxes were set from: a name that is no UTF-8 keeps its bytes
    // while its box is left as it was.
    std::string m_shownPrefix;
    std::string m_shownDirectory;
};

} // namespace ZoziriEditor
