#include "platform/linux/QtScheduler.h"

#include <QPointer>
#include <QTimer>

namespace corvane {

namespace {

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(Scheduler::Duration interval, const QObject* context, Scheduler::Task task) {
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [context = QPointer<const QObject>(context),
                          hasContext = context != nullptr, task = std::move(task)] {
                             if (!hasContext || context)
                                 task();
                         });
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

QtScheduler::QtScheduler() {
    m_clock.start();
}

void QtScheduler::after(Duration delay, const QObject* context, Task task) {
    if (context)
        QTimer::singleShot(delay, context, std::move(task));
    else
        QTimer::singleShot(delay, std::move(task));
}

std::unique_ptr<RepeatingTimer> QtScheduler::repeating(Duration interval, const QObject* context,
                                                       Task task) {
    return std::make_unique<QtRepeatingTimer>(interval, context, std::move(task));
}

Scheduler::Duration QtScheduler::now() const {
    return Duration(m_clock.elapsed());
}

} // namespace corvane
