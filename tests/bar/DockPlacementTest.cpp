#include "bar/DockPlacement.h"

#include "platform/fake/FakeScreenService.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

ScreenInfo notched(qreal notchWidth) {
    const qreal side = (1512 - notchWidth) / 2;
    return ScreenInfo{QRectF(0, 0, 1512, 982), QRectF(0, 0, 1512, 950), 32,
                      QRectF(0, 950, side, 32), QRectF(side + notchWidth, 950, side, 32)};
}

TEST(DockPlacement, HalvesHangBesideTheNotchReachingIntoIt) {
    FakeScreenService screens;
    screens.setScreens({notched(192)});
    EXPECT_EQ(DockPlacement::groupsHalf(screens, {300, 32}), QPointF(372, 950));
    EXPECT_EQ(DockPlacement::appsHalf(screens, {300, 32}), QPointF(840, 950));

    // A notch narrower than 24 points: the halves reach half of it each.
    screens.setScreens({notched(20)});
    EXPECT_EQ(DockPlacement::groupsHalf(screens, {300, 32}).x(), 746 + 10 - 300);
    EXPECT_EQ(DockPlacement::appsHalf(screens, {300, 32}).x(), 766 - 10);

    // No notch: they meet at the centre, under a 25-point menu bar.
    screens.setScreens({ScreenInfo{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1055), 0, {}, {}}});
    EXPECT_EQ(DockPlacement::groupsHalf(screens, {300, 25}), QPointF(660, 1055));
    EXPECT_EQ(DockPlacement::appsHalf(screens, {300, 25}), QPointF(960, 1055));
}

TEST(DockPlacement, FloatingPanelsSitFlushAndCentredOnTheirEdge) {
    FakeScreenService screens;
    screens.setScreens({ScreenInfo{QRectF(0, 0, 1440, 900), QRectF(0, 70, 1440, 830), 0, {}, {}}});
    struct Case {
        DockEdge edge;
        QSizeF size;
        QPointF origin;
    };
    for (const auto& c :
         {Case{DockEdge::Left, {80, 400}, {0, 285}}, Case{DockEdge::Bottom, {600, 72}, {420, 70}},
          Case{DockEdge::Right, {80, 400}, {1360, 285}},
          Case{DockEdge::Top, {600, 72}, {420, 828}}})
        EXPECT_EQ(DockPlacement::floating(screens, c.edge, c.size), c.origin)
            << rawValue(c.edge).toStdString();

    screens.setScreens({});
    EXPECT_EQ(DockPlacement::floating(screens, DockEdge::Bottom, {600, 72}), QPointF(0, 0));
}

} // namespace
} // namespace corvane
