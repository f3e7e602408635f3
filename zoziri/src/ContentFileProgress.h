#pragma once
// The progress of a long content-file read or write, in a progress dialog that shows once the
// operation has taken half a second and is gone with this object. It is repainted from the
// library's progress reports, on the GUI thread, with user input held back until the
// operation ends: no handler of the editor runs in the middle of it, and it cannot be
// cancelled half-way.

#include "OrvaneCascade.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace ZoziriEditor {

class ContentFileProgress final : public OrvaneCascade::FileProgressObserver {
public:
    ContentFileProgress(QWidget* owner, const QString& label);
    ~ContentFileProgress() override;
    ContentFileProgress(const ContentFileProgress&) = delete;
    ContentFileProgress& operator=(const ContentFileProgress&) = delete;

    void onProgress(std::uint64_t done, std::uint64_t total) override;

    // How long an operation must look like taking before the dialog shows; tests that look
    // at the dialog show it at once.
    static void setShowDelay(int milliseconds);

private:
    void showDialog();

    QWidget* m_owner;
    QString m_label;
    QElapsedTimer m_started;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_value = 0;
};

} // namespace ZoziriEditor
