#pragma once

#include "platform/Scheduler.h"

#include <QPointer>

#include <map>
#include <memory>

namespace corvane {

// Time that moves only when a test says so. Due tasks run in time order (ties in the
// order they were scheduled), each with the clock set to its own due time, so a task
// that schedules another within the advanced span sees it run too.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));

    void after(Duration delay, const QObject* context, Task task) override;
    std::unique_ptr<RepeatingTimer> repeating(Duration interval, const QObject* context,
                                              Task task) override;
    Duration now() const override { return m_now; }
    QDateTime currentDateTime() const override;

    // Moves time forward by `span`, running everything that falls due on the way.
    void advance(Duration span);
    // Runs what is due now (including "soon" tasks) without moving time.
    void runDue() { advance(Duration::zero()); }
    // Tasks waiting to run, repeating timers included.
    std::size_t pendingCount() const { return m_queue.size(); }

private:
    struct TimerState;
    struct Entry {
        QPointer<QObject> context;
        bool hasContext = false;
        Task task;
        std::shared_ptr<TimerState> timer;
    };
    class Timer;

    void enqueue(Duration at, Entry entry);

    QDateTime m_start;
    Duration m_now{0};
    quint64 m_sequence = 0;
    std::multimap<std::pair<Duration, quint64>, Entry> m_queue;
};

} // namespace corvane
