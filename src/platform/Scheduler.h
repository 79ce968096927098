#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace corvane {

// A timer that fires until stopped or destroyed.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Time and delayed work on the main thread. Every task takes a context object: once
// the context is destroyed the task does nothing, so delayed work never outlives what
// it would touch. Tests drive time by hand through the manual clock.
class Scheduler {
public:
    using Task = std::function<void()>;
    using Duration = std::chrono::milliseconds;

    virtual ~Scheduler() = default;

    virtual void after(Duration delay, const QObject* context, Task task) = 0;
    // On the next turn of the event loop, after what is already due.
    void soon(const QObject* context, Task task) {
        after(Duration::zero(), context, std::move(task));
    }
    virtual std::unique_ptr<RepeatingTimer> repeating(Duration interval, const QObject* context,
                                                      Task task) = 0;

    // Monotonic time, for measuring intervals.
    virtual Duration now() const = 0;
    // The wall clock, for calendar dates and timestamps.
    virtual QDateTime currentDateTime() const = 0;
};

} // namespace corvane
