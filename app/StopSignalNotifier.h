#pragma once
// Turns the stop signals a user or the session sends (SIGTERM, SIGHUP, SIGINT) into a Qt
// signal on the thread that made it, while it lives: the handler only writes the signal's
// number into a pipe the event loop watches. A signal the program ignores stays ignored; the
// earlier handling comes back when it goes.

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <memory>

namespace ZoziriHost {

class StopSignalNotifier : public QObject {
    Q_OBJECT
public:
    StopSignalNotifier();
    ~StopSignalNotifier() override;
    StopSignalNotifier(const StopSignalNotifier&) = delete;
    StopSignalNotifier& operator=(const StopSignalNotifier&) = delete;

signals:
    void stopped(int signal);

private:
    void readSignal();

    std::array<int, 2> m_pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, 3> m_previous{};
    std::array<bool, 3> m_installed{};
};

} // namespace ZoziriHost
