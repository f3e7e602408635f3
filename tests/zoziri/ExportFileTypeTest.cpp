// The export dialog's File Type positions: the table it fills its list from.

#include "CExportContentFileDlg.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

namespace {

TEST(ExportFileType, FileTypePositionsFollowTheFormatTableAndRefuseAnythingElse)
{
    using Dialog = ZoziriEditor::CExportContentFileDlg;
    using Converter = OrvaneCascade::CascadeConverter;
    // The three of before keep their positions; raw binary comes after them.
    const Converter::FileFormat table[] = {Converter::INTEL_HEX, Converter::MOTOROLA_S, Converter::VERILOG_MEM,
                                           Converter::RAW_BINARY, Converter::MIF, Converter::COE};
    for (std::size_t index = 0; index < std::size(table); ++index) {
        EXPECT_EQ(Dialog::comboIdxToFileFormat(index), table[index]);
        EXPECT_EQ(Dialog::fileFormatToComboIdx(table[index]), index);
    }
    for (const int format : {int(Converter::UNKNOWN_FORMAT), 99}) {
        try {
            Dialog::fileFormatToComboIdx(Converter::FileFormat(format));
            ADD_FAILURE() << format << " has a position";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Unsupported file format encountered!");
        }
    }
    for (const std::size_t index : {std::size(table), std::size_t(-1)}) {
        try {
            Dialog::comboIdxToFileFormat(index);
            ADD_FAILURE() << index << " has a format";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Unknown file format selection index encountered!");
        }
    }
}

} // namespace
