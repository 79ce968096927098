#include "platform/fake/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(ManualScheduler, RunsDueTasksInTimeThenSchedulingOrder) {
    ManualScheduler scheduler;
    std::string order;
    scheduler.after(250ms, nullptr, [&] { order += 'c'; });
    scheduler.after(120ms, nullptr, [&] { order += 'a'; });
    scheduler.after(120ms, nullptr, [&] { order += 'b'; });
    scheduler.soon(nullptr, [&] { order += '0'; });

    scheduler.advance(119ms);
    EXPECT_EQ(order, "0");
    scheduler.advance(1ms);
    EXPECT_EQ(order, "0ab");
    EXPECT_EQ(scheduler.now(), 120ms);
    scheduler.advance(1s);
    EXPECT_EQ(order, "0abc");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualScheduler, TasksScheduledWhileAdvancingRunAtTheirOwnTime) {
    ManualScheduler scheduler;
    std::vector<long> ranAt;
    scheduler.after(100ms, nullptr, [&] {
        ranAt.push_back(static_cast<long>(scheduler.now().count()));
        scheduler.after(250ms, nullptr,
                        [&] { ranAt.push_back(static_cast<long>(scheduler.now().count())); });
    });
    scheduler.advance(1s);
    EXPECT_EQ(ranAt, (std::vector<long>{100, 350}));
    EXPECT_EQ(scheduler.currentDateTime(), QDateTime(QDate(2026, 3, 2), QTime(9, 0, 1)));
}

TEST(ManualScheduler, SkipsTasksWhoseContextIsGone) {
    ManualScheduler scheduler;
    int runs = 0;
    auto context = std::make_unique<QObject>();
    scheduler.after(10ms, context.get(), [&] { ++runs; });
    auto timer = scheduler.repeating(10ms, context.get(), [&] { ++runs; });
    context.reset();
    scheduler.advance(100ms);
    EXPECT_EQ(runs, 0);
}

TEST(ManualScheduler, RepeatingTimerFiresEveryIntervalUntilStopped) {
    ManualScheduler scheduler;
    int ticks = 0;
    auto timer = scheduler.repeating(80ms, nullptr, [&] { ++ticks; });
    scheduler.advance(400ms);
    EXPECT_EQ(ticks, 5);
    timer->stop();
    EXPECT_FALSE(timer->isActive());
    scheduler.advance(400ms);
    EXPECT_EQ(ticks, 5);

    auto dropped = scheduler.repeating(80ms, nullptr, [&] { ++ticks; });
    dropped.reset();
    scheduler.advance(400ms);
    EXPECT_EQ(ticks, 5);
}

} // namespace
} // namespace corvane
