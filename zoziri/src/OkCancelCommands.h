#pragma once
// OK and Cancel of the editor: the host's say before OK ends it, the user's before Cancel drops
// the content's changes, and whether the editor is ending, so that an edit the focus leaves
// meanwhile applies nothing.

#include "OrvaneCascade.h"

#include <functional>

class CDialog;

namespace ZoziriEditor {

class OkCancelCommands {
public:
    using CascadeConverter = OrvaneCascade::CascadeConverter;

    // saved: the content Cancel goes back to. owner: the dialog, which owns the question.
    OkCancelCommands(const CascadeConverter& converter, const CascadeConverter& saved, CDialog& owner);

    // The host's check before OK: false keeps the dialog open.
    void setOkCheck(std::function<bool()> check);
    // A new run of the dialog is not ending.
    void restart() { m_ending = false; }
    bool ending() const { return m_ending; }
    // Whether OK may end the dialog, which then is ending.
    bool mayKeep();
    // Whether Cancel may end the dialog, which then is ending: true at once when the content is
    // the saved one, else the user's answer.
    bool mayDiscard();

private:
    const CascadeConverter& m_converter;
    const CascadeConverter& m_saved;
    CDialog& m_owner;
    std::function<bool()> m_okCheck;
    bool m_ending = false;
};

} // namespace ZoziriEditor
