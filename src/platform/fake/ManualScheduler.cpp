#include "platform/fake/ManualScheduler.h"

namespace corvane {

struct ManualScheduler::TimerState {
    Duration interval;
    bool active = true;
};

class ManualScheduler::Timer final : public RepeatingTimer {
public:
    explicit Timer(std::shared_ptr<TimerState> state)
        : m_state(std::move(state)) {}
    ~Timer() override { stop(); }
    void stop() override { m_state->active = false; }
    bool isActive() const override { return m_state->active; }

private:
    std::shared_ptr<TimerState> m_state;
};

ManualScheduler::ManualScheduler(QDateTime start)
    : m_start(std::move(start)) {}

void ManualScheduler::after(Duration delay, const QObject* context, Task task) {
    Entry entry;
    // QPointer cannot hold a const object; it only watches for destruction.
    entry.context = const_cast<QObject*>(context);
    entry.hasContext = context != nullptr;
    entry.task = std::move(task);
    enqueue(m_now + std::max(delay, Duration::zero()), std::move(entry));
}

std::unique_ptr<RepeatingTimer> ManualScheduler::repeating(Duration interval,
                                                           const QObject* context, Task task) {
    auto state = std::make_shared<TimerState>();
    state->interval = std::max(interval, Duration(1));
    Entry entry;
    entry.context = const_cast<QObject*>(context);
    entry.hasContext = context != nullptr;
    entry.task = std::move(task);
    entry.timer = state;
    enqueue(m_now + state->interval, std::move(entry));
    return std::make_unique<Timer>(std::move(state));
}

QDateTime ManualScheduler::currentDateTime() const {
    return m_start.addMSecs(m_now.count());
}

void ManualScheduler::enqueue(Duration at, Entry entry) {
    m_queue.emplace(std::make_pair(at, m_sequence++), std::move(entry));
}

void ManualScheduler::advance(Duration span) {
    const Duration end = m_now + span;
    while (!m_queue.empty() && m_queue.begin()->first.first <= end) {
        auto node = m_queue.extract(m_queue.begin());
        Entry& entry = node.mapped();
        m_now = node.key().first;
        if (entry.timer && !entry.timer->active)
            continue;
        if (entry.hasContext && !entry.context)
            continue;
        if (entry.timer)
            enqueue(m_now + entry.timer->interval, entry);
        entry.task();
    }
    m_now = end;
}

} // namespace corvane
