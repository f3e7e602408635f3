#pragma once
// The layout of a port's grid under the group boxes that head its two columns, the address's
// and the data's: each column as wide as its heading, both right-aligned, the data column
// taking a word's digits in the data radix and no more.

#include "NumGeneral.h"

#include <cstdint>

class CGroupBox;

namespace ZoziriEditor {

class CGridHexEditor;

class PortGridLayout {
public:
    PortGridLayout(const CGroupBox& addressHeading, const CGroupBox& dataHeading);

    // The whole layout, for words of maxDataLength digits shown in the two radixes.
    void setUp(CGridHexEditor& grid, std::uint32_t maxDataLength, NumGeneral::NumFormat addressFormat,
               NumGeneral::NumFormat dataFormat) const;
    // The columns take their headings' widths, as they are now.
    void fitColumns(CGridHexEditor& grid) const;
    void limitData(CGridHexEditor& grid, std::uint32_t maxDataLength) const;

private:
    const CGroupBox& m_addressHeading;
    const CGroupBox& m_dataHeading;
};

} // namespace ZoziriEditor
