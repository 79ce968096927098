#include "platform/x11/X11PointerMotion.h"

#include "X11Session.h"

#include <QSignalSpy>
#include <xcb/xtest.h>

#include <vector>

namespace corvane::x11 {
namespace {

class X11PointerMotionTest : public X11Session {
protected:
    // Moves the pointer through `points` as one burst, as a device would: the server
    // tells raw motion of devices only, and a warp (xdotool mousemove) is none.
    void move(const std::vector<QPoint>& points) {
        for (const QPoint point : points)
            xcb_test_fake_input(m_x->get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_x->root(),
                                static_cast<qint16>(point.x()), static_cast<qint16>(point.y()), 0);
        m_x->sync();
    }
    void pause(int milliseconds) {
        waitFor([] { return false; }, milliseconds);
    }
};

TEST_F(X11PointerMotionTest, TellsOfMovementOnlyWhileWatchedAndNothingWhileThePointerRests) {
    X11PointerMotion motion(*m_x);
    ASSERT_TRUE(motion.hasRawMotion()) << "the X server has no XInput 2";
    QSignalSpy moved(&motion, &PointerMotion::moved);

    move({{100, 100}, {120, 130}});
    pause(200);
    EXPECT_EQ(moved.count(), 0) << "not watching";

    motion.setWatching(true);
    move({{300, 300}});
    ASSERT_TRUE(waitFor([&] { return moved.count() >= 1; }));

    // A long sweep is told about every 50 ms, not once per step, and ends with a look at
    // where it stopped; then a resting pointer wakes nothing.
    std::vector<QPoint> sweep;
    for (int x = 0; x < 400; x += 2)
        sweep.emplace_back(x, 400 + x % 7);
    pause(200);
    moved.clear();
    move(sweep);
    pause(200);
    EXPECT_GE(moved.count(), 2);
    EXPECT_LT(moved.count(), 100) << "200 steps";
    const int afterSweep = moved.count();
    pause(500);
    EXPECT_EQ(moved.count(), afterSweep);

    motion.setWatching(false);
    move({{50, 50}, {60, 60}});
    pause(200);
    EXPECT_EQ(moved.count(), afterSweep);
}

} // namespace
} // namespace corvane::x11
