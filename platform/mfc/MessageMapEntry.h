#pragma once
// A dialog's message map: a constant table of (control or command id, notification code,
// handler), searched in order; the first entry that matches handles the notification.
//
//   class CSomeDlg : public CDialog {
//       static const mfc::MessageMapEntry<CSomeDlg> messageMap[];
//       BOOL OnCmdMsg(int id, UINT code) override;
//   };
//   constexpr mfc::MessageMapEntry<CSomeDlg> CSomeDlg::messageMap[] = {
//       {1011, BN_CLICKED, &CSomeDlg::OnBnClickedButtonCancel},
//       {32790, CN_COMMAND, &CSomeDlg::OnFileReset},
//   };
//   BOOL CSomeDlg::OnCmdMsg(int id, UINT code)
//   {
//       return mfc::dispatchMessage(*this, messageMap, id, code) || CDialog::OnCmdMsg(id, code);
//   }

#include "Win32Messages.h"

#include <cstddef>

namespace mfc {

template <class T>
struct MessageMapEntry {
    int id;
    UINT code;
    void (T::*handler)();
};

// Runs the handler of the first matching entry; false when no entry matches.
template <class T, std::size_t N>
bool dispatchMessage(T& target, const MessageMapEntry<T> (&map)[N], int id, UINT code)
{
    for (const MessageMapEntry<T>& entry : map) {
        if (entry.id == id && entry.code == code) {
            (target.*entry.handler)();
            return true;
        }
    }
    return false;
}

} // namespace mfc
