#include "platform/xdg/QtScheduler.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds (at most 5 s), then lets deleted timers go.
template <class Predicate>
bool runUntil(Predicate done) {
    const bool held = QTest::qWaitFor(done, 5000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return held;
}

TEST(QtScheduler, ADelayedTaskRunsOnceAndLeavesNoTimer) {
    QtScheduler scheduler;
    QObject context;
    int runs = 0;
    scheduler.after(20ms, &context, [&] { ++runs; });
    scheduler.after(30ms, &context, [&] { ++runs; });
    EXPECT_EQ(scheduler.waiting(), 2);
    EXPECT_TRUE(runUntil([&] { return runs == 2; }));
    QTest::qWait(50);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(scheduler.waiting(), 0);
}

TEST(QtScheduler, ATaskWhoseContextGoesNeverRunsAndItsTimerGoesWithIt) {
    QtScheduler scheduler;
    auto context = std::make_unique<QObject>();
    int runs = 0;
    scheduler.after(1h, context.get(), [&] { ++runs; });
    scheduler.after(20ms, context.get(), [&] { ++runs; });
    context.reset();
    // Nothing left to wake an idle program, an hour from now or sooner.
    EXPECT_EQ(scheduler.waiting(), 0);
    QTest::qWait(100);
    EXPECT_EQ(runs, 0);
}

TEST(QtScheduler, ATaskMayDestroyItsOwnContext) {
    QtScheduler scheduler;
    auto context = std::make_unique<QObject>();
    bool ran = false;
    scheduler.after(10ms, context.get(), [&] {
        context.reset();
        ran = true;
    });
    EXPECT_TRUE(runUntil([&] { return ran; }));
    EXPECT_EQ(scheduler.waiting(), 0);
}

} // namespace
} // namespace corvane
