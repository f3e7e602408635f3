#include "StopSignalNotifier.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace ZoziriHost {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGHUP, SIGINT};

std::atomic<int> g_writeEnd{-1};

extern "C" void notifyStop(int signal)
{
    const int fd = g_writeEnd.load();
    const unsigned char number = static_cast<unsigned char>(signal);
    if (fd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
}

} // namespace

StopSignalNotifier::StopSignalNotifier()
{
    if (::pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd.store(m_pipe[1]);
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StopSignalNotifier::readSignal);
    struct sigaction action {};
    action.sa_handler = notifyStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // A signal the program was started to ignore (nohup) stays ignored.
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        m_installed[i] = ::sigaction(kStopSignals[i], nullptr, &m_previous[i]) == 0
                         && m_previous[i].sa_handler == SIG_DFL && ::sigaction(kStopSignals[i], &action, nullptr) == 0;
}

StopSignalNotifier::~StopSignalNotifier()
{
    if (m_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        if (m_installed[i])
            ::sigaction(kStopSignals[i], &m_previous[i], nullptr);
    g_writeEnd.store(-1);
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void StopSignalNotifier::readSignal()
{
    unsigned char number = 0;
    if (::read(m_pipe[0], &number, 1) == 1)
        emit stopped(number);
}

} // namespace ZoziriHost
