#include "OkCancelCommands.h"

#include "ZoziriMessages.h"

#include "CDialog.h"

#include "MdbMessages.h"

#include <QScopedValueRollback>

#include <utility>

namespace ZoziriEditor {

OkCancelCommands::OkCancelCommands(const CascadeConverter& converter, const CascadeConverter& saved, CDialog& owner)
    : m_converter(converter), m_saved(saved), m_owner(owner)
{
}

void OkCancelCommands::setOkCheck(std::function<bool()> check)
{
    m_okCheck = std::move(check);
}

bool OkCancelCommands::mayKeep()
{
    if (m_okCheck && !m_okCheck())
        return false;
    m_ending = true;
    return true;
}

bool OkCancelCommands::mayDiscard()
{
    if (m_converter != m_saved) {
        // The question takes the focus: an edit it leaves must not apply what it holds meanwhile.
        const QScopedValueRollback asking(m_ending, true);
        if (ZoziriMsgDiscardChanges(m_owner.GetSafeHwnd(), MdbNO) != MdbYES)
            return false;
    }
    m_ending = true;
    return true;
}

} // namespace ZoziriEditor
