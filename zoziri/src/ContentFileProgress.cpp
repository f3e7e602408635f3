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

ContentFileProgress::ContentFileProgress(QWidget* owner, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(owner))
{
    m_dialog->setLabelText(label);
    m_dialog->setCancelButton(nullptr);
    // The window says whose work it is; a screen reader reads what is being done.
    m_dialog->setWindowTitle(owner ? owner->window()->windowTitle() : QString());
    m_dialog->setAccessibleName(label);
    m_dialog->setRange(0, kSteps);
    m_dialog->setMinimumDuration(showDelay());
    // Not modal: a modal progress dialog lets every event in while it repaints.
    m_dialog->setWindowModality(Qt::NonModal);
    m_dialog->setValue(0);
}

ContentFileProgress::~ContentFileProgress() = default;

void ContentFileProgress::onProgress(std::uint64_t done, std::uint64_t total)
{
    const int value = total == 0 ? kSteps : static_cast<int>(std::min(done, total) * kSteps / total);
    if (value == m_value)
        return;
    m_value = value;
    m_dialog->setValue(value);
    if (m_dialog->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ContentFileProgress::setShowDelay(int milliseconds)
{
    showDelay() = milliseconds;
}

} // namespace ZoziriEditor
