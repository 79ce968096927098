#pragma once

#include "platform/Scheduler.h"

#include <QElapsedTimer>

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

private:
    QElapsedTimer m_clock;
};

} // namespace corvane
