#include "platform/xdg/QtScheduler.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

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
    if (!context) {
        QTimer::singleShot(delay, std::move(task));
        return;
    }
    // Due now: Qt posts it, in order with what else is posted.
    if (delay <= Duration::zero()) {
        QTimer::singleShot(delay, context, std::move(task));
        return;
    }
    // A timer that ends with its context: Qt's single shot would keep running until due
    // and only then skip the task, waking an idle Corvane for nothing.
    auto* timer = new QTimer(&m_timers);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, task = std::move(task)] {
        timer->deleteLater();
        task();
    });
    // Later, not now: the task itself may be what destroys its context.
    QObject::connect(context, &QObject::destroyed, timer, [timer] {
        timer->stop();
        timer->deleteLater();
    });
    timer->start(delay);
}

int QtScheduler::waiting() const {
    const auto timers = m_timers.findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    return static_cast<int>(
        std::count_if(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); }));
}

std::unique_ptr<RepeatingTimer> QtScheduler::repeating(Duration interval, const QObject* context,
                                                       Task task) {
    return std::make_unique<QtRepeatingTimer>(interval, context, std::move(task));
}

Scheduler::Duration QtScheduler::now() const {
    return Duration(m_clock.elapsed());
}

} // namespace corvane
