#pragma once
// The edit in which the user types a data value in the current data radix: a masked edit
// served by its own RadixDataBehavior. Key-downs and focus losses act as in a plain edit.

#include "RadixDataBehavior.h"

#include "KelfaMaskEdit.h"

#include <string>

namespace ZoziriEditor {

class RadixDataEdit : public KelfaMaskEdit, public RadixDataBehavior {
public:
    RadixDataEdit(std::string maxValueText, unsigned short radix);
    ~RadixDataEdit() override;

    CString GetCorrectedText() const override;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace ZoziriEditor
