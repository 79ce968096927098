#include "bar/MenuBar.h"

#include "platform/fake/FakeScreenService.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane::MenuBar {

void PrintTo(const Geometry& g, std::ostream* os) {
    *os << "{notch " << g.notchMinX << ".." << g.notchMaxX << ", top " << g.top << ", height "
        << g.height << "}";
}

namespace {

struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    qreal statusBarThickness;
    Geometry expected;
};

ScreenInfo plain(QRectF frame, QRectF visibleFrame) {
    return ScreenInfo{frame, visibleFrame, 0, {}, {}};
}

TEST(MenuBar, GeometryOfThePrimaryScreen) {
    const QRectF notched(0, 0, 1512, 982);
    const ScreenInfo withNotch{notched, QRectF(0, 0, 1512, 950), 32, QRectF(0, 950, 660, 32),
                               QRectF(852, 950, 660, 32)};
    ScreenInfo onlyLeftArea = withNotch;
    onlyLeftArea.auxiliaryTopRight.reset();
    ScreenInfo onlyRightArea = withNotch;
    onlyRightArea.auxiliaryTopLeft.reset();
    // The inset is the menu bar's height even when the visible frame says otherwise.
    ScreenInfo insetOnly = plain(QRectF(0, 0, 1512, 982), QRectF(0, 0, 1512, 940));
    insetOnly.safeAreaTop = 32;

    const std::vector<Case> cases{
        {"no notch, top panel",
         {plain(QRectF(0, 0, 1920, 1080), QRectF(0, 40, 1920, 1015))},
         24,
         {960, 960, 1080, 25}},
        {"notch between the auxiliary areas", {withNotch}, 24, {660, 852, 982, 32}},
        {"only the left area", {onlyLeftArea}, 24, {756, 756, 982, 32}},
        {"only the right area", {onlyRightArea}, 24, {756, 756, 982, 32}},
        {"inset wins over the visible frame", {insetOnly}, 24, {756, 756, 982, 32}},
        {"hidden menu bar: visible frame reaches the top",
         {plain(QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900))},
         28,
         {720, 720, 900, 28}},
        {"primary screen away from the origin, only it counts",
         {plain(QRectF(-200, 100, 1000, 800), QRectF(-200, 100, 1000, 770)),
          plain(QRectF(800, 0, 1920, 1080), QRectF(800, 0, 1920, 1040))},
         24,
         {300, 300, 900, 30}},
        {"no screens", {}, 28, {0, 0, 0, 24}},
    };
    for (const Case& c : cases) {
        FakeScreenService screens;
        screens.setScreens(c.screens);
        screens.setStatusBarThickness(c.statusBarThickness);
        EXPECT_EQ(geometry(screens), c.expected) << c.name;
    }
}

} // namespace
} // namespace corvane::MenuBar
