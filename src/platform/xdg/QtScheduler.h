#pragma once

#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QObject>

namespace corvane {

// Delayed work on Qt's event loop, for the running program.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();

    void after(Duration delay, const QObject* context, Task task) override;
    std::unique_ptr<RepeatingTimer> repeating(Duration interval, const QObject* context,
                                              Task task) override;
    Duration now() const override;
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }

    // Tasks with a context and a delay still to run.
    int waiting() const;

private:
    QElapsedTimer m_clock;
    // The timers of tasks with a context and a delay, each until it fires or its context goes.
    QObject m_timers;
};

} // namespace corvane
