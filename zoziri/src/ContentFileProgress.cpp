#include "ContentFileProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace ZoziriEditor {

namespace {

constexpr int kSteps = 1000;

int& showDelay()
{
    static int milliseconds = 500;
    return milliseconds;
}

} // namespace

ContentFileProgress::ContentFileProgress(QWidget* owner, const QString& label) : m_owner(owner), m_label(label)
{
    m_started.start();
}

ContentFileProgress::~ContentFileProgress() = default;

void ContentFileProgress::onProgress(std::uint64_t done, std::uint64_t total)
{
    const int value = total == 0 ? kSteps : static_cast<int>(std::min(done, total) * kSteps / total);
    if (value == m_value)
        return;
    m_value = value;
    // The dialog is made only once the work has taken the delay, never shown by a timer of
    // its own: that would fire in the next event loop, a message box's perhaps, after the
    // work has ended.
    if (!m_dialog) {
        if (value >= kSteps || m_started.elapsed() < showDelay())
            return;
        showDialog();
    }
    m_dialog->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ContentFileProgress::showDialog()
{
    m_dialog = std::make_unique<QProgressDialog>(m_owner);
    m_dialog->setLabelText(m_label);
    m_dialog->setCancelButton(nullptr);
    // The window says whose work it is; a screen reader reads what is being done.
    m_dialog->setWindowTitle(m_owner ? m_owner->window()->windowTitle() : QString());
    m_dialog->setAccessibleName(m_label);
    m_dialog->setRange(0, kSteps);
    // Not modal: a modal progress dialog lets every event in while it repaints.
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
}

void ContentFileProgress::setShowDelay(int milliseconds)
{
    showDelay() = milliseconds;
}

} // namespace ZoziriEditor
