#include "EditStatusView.h"

#include "CGridHexEditor.h"
#include "StatusLineAccessible.h"
#include "StdText.h"
#include "ZoziriResources.h"

#include "CDataExchange.h"

#include <QMetaObject>

#include <utility>

namespace ZoziriEditor {

EditStatusView::EditStatusView(std::function<std::string()> suffix) : m_suffix(std::move(suffix))
{
    StatusLineAccessible::mark(m_line);
    m_line.setAccessibleName(fromStd(EditStatusText::spoken({})));
}

void EditStatusView::bind(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_STATIC_EDIT_STATUS, m_line);
}

EditPlace EditStatusView::placeOf(const CGridHexEditor& grid)
{
    EditPlace place;
    if (grid.getSelectedAddresses(place.first, place.last))
        place.kind = EditPlace::SELECTION;
    else if (grid.getInspectedAddress(place.first))
        place.kind = EditPlace::WORD;
    return place;
}

void EditStatusView::showPlace(const CGridHexEditor& grid, NumGeneral::NumFormat addressFormat)
{
    showNote(EditStatusText::place(placeOf(grid), addressFormat));
}

void EditStatusView::showNote(const std::string& text)
{
    m_line.SetWindowText(fromStd(text + m_suffix()));
    // One user action may pass through several texts on its way (the current word moves, then
    // the selection grows): a reader is told the text it ends with, once the action is over.
    if (m_tellPending)
        return;
    m_tellPending = true;
    QMetaObject::invokeMethod(
        &m_line,
        [this] {
            m_tellPending = false;
            // A label with a name of its own tells no change of its text: this name does.
            m_line.setAccessibleName(fromStd(EditStatusText::spoken(toStd(m_line.GetWindowText()))));
        },
        Qt::QueuedConnection);
}

} // namespace ZoziriEditor
