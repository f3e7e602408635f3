// The export dialog's File Type positions: the table it fills its list from.

#include "CExportContentFileDlg.h"

#include "ContentFileFormats.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace {

TEST(ExportFileType, FileTypePositionsFollowTheFormatTableAndRefuseAnythingElse)
{
    using Dialog = ZoziriEditor::CExportContentFileDlg;
    using Converter = OrvaneCascade::CascadeConverter;
    // The three of before keep their positions; raw binary comes after them, and the formats
    // added since after it, in the table's order.
    const auto formats = OrvaneCascade::contentFileFormats();
    const Converter::FileFormat first[] = {Converter::INTEL_HEX, Converter::MOTOROLA_S, Converter::VERILOG_MEM,
                                           Converter::RAW_BINARY};
    for (std::size_t index = 0; index < formats.size(); ++index) {
        const Converter::FileFormat format = index < std::size(first) ? first[index] : formats[index].format;
        EXPECT_EQ(Dialog::comboIdxToFileFormat(index), format);
        EXPECT_EQ(Dialog::fileFormatToComboIdx(format), index);
    }
    for (const int format : {int(Converter::UNKNOWN_FORMAT), 99}) {
        try {
            Dialog::fileFormatToComboIdx(Converter::FileFormat(format));
            ADD_FAILURE() << format << " has a position";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Unsupported file format encountered!");
        }
    }
    for (const std::size_t index : {formats.size(), std::size_t(-1)}) {
        try {
            Dialog::comboIdxToFileFormat(index);
            ADD_FAILURE() << index << " has a format";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Unknown file format selection index encountered!");
        }
    }
}

} // namespace
