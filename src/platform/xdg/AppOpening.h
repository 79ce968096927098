#pragma once

#include "platform/RunningApp.h"
#include "platform/Scheduler.h"
#include "platform/xdg/DesktopEntry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::xdg {

// Starts the program of a desktop entry: its Exec line, never through a shell, in its
// working folder, inside a terminal when it asks for one. The new process's ID, or
// nothing with the reason in `error`.
std::optional<qint64> launch(const DesktopEntry& entry, QString& error);

// The opens (activations and launches) waiting for their application, each with its
// completion, which runs exactly once: when the application shows up or becomes active,
// or when its wait is over.
class PendingOpens final {
public:
    using Completion = std::function<void()>;

    // How long an activation waits for the window system to confirm it, and a launch for
    // the application's first window.
    static constexpr Scheduler::Duration kActivationWait = std::chrono::milliseconds(300);
    static constexpr Scheduler::Duration kLaunchWait = std::chrono::seconds(8);

    PendingOpens(Scheduler& scheduler, QObject& context)
        : m_scheduler(scheduler)
        , m_context(context) {}

    // An activation of the running instance `handle`.
    void activating(quint64 handle, const std::string& id, Completion completion);
    // A launch of `id` as process `pid`, which names the application of its windows.
    void launching(qint64 pid, const std::string& id, Completion completion);
    // Runs `completion` on the next turn of the event loop: nothing to wait for.
    void finishSoon(Completion completion);

    bool activating(quint64 handle) const;
    // The application ID a process was launched as, for matching its windows.
    std::optional<std::string> launchedAs(qint64 pid) const;

    // The application showed up or became active: the opens that waited for it finish.
    void arrived(const RunningApp& app);
    void terminated(const RunningApp& app);

private:
    struct Open {
        quint64 serial = 0;
        // The running instance being activated; 0 while waiting for a launch.
        quint64 handle = 0;
        std::string id;
        Completion completion;
    };
    void expireAfter(quint64 serial, Scheduler::Duration wait);

    Scheduler& m_scheduler;
    QObject& m_context;
    std::vector<Open> m_opens;
    std::map<qint64, std::string> m_launchedPids;
    quint64 m_serial = 0;
};

} // namespace corvane::xdg
