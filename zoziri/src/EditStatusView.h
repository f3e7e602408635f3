#pragma once
// The status line under the grid: where the user stands in the port shown (its selection, else
// its current word, which the line keeps telling after the focus left the grid), or what the
// last command did until the user moves; the comparison's note follows either. A screen
// reader hears the text each action leaves.

#include "EditStatusText.h"

#include "CStatic.h"

#include "NumGeneral.h"

#include <functional>
#include <string>

class CDataExchange;

namespace ZoziriEditor {

class CGridHexEditor;

class EditStatusView {
public:
    // suffix: what follows every text.
    explicit EditStatusView(std::function<std::string()> suffix);

    // Binds the line to its control of the dialog's template.
    void bind(CDataExchange* pDX);
    void showPlace(const CGridHexEditor& grid, NumGeneral::NumFormat addressFormat);
    // What a command did, in place of the place.
    void showNote(const std::string& text);

    static EditPlace placeOf(const CGridHexEditor& grid);

private:
    CStatic m_line;
    std::function<std::string()> m_suffix;
    bool m_tellPending = false;
};

} // namespace ZoziriEditor
