/*
 * Turns the screen list and the menu bar's geometry into panel origins and length limits, keeping
 * no state between calls. Floating panels are measured from the first screen's visible frame. The
 * two top halves share one overlap value, so each half's position and width limit start from the
 * same inner edge.
 */
#include "bar/DockPlacement.h"

#include "bar/MenuBar.h"
#include "platform/ScreenService.h"

#include <algorithm>

namespace corvane::DockPlacement {

namespace {

// The cap of half the notch keeps the halves from crossing: a width of 200 gives 12, while 10
// gives 5, so both inner edges land on the middle.
qreal overlap(const MenuBar::Geometry& menuBar) {
    return std::min<qreal>((menuBar.notchMaxX - menuBar.notchMinX) * 0.5, 12);
}

} // namespace

QPointF floating(const ScreenService& screens, DockEdge edge, const QSizeF& size) {
    const auto all = screens.screens();
    if (all.empty())
        return {0, 0};
    // Corvane's rectangles grow upward: top() is the lower edge, bottom() the upper one.
    const QRectF visible = all.front().visibleFrame;
    const qreal minY = visible.y(), maxY = visible.y() + visible.height();
    switch (edge) {
    case DockEdge::Bottom:
        return {visible.center().x() - size.width() / 2, minY};
    case DockEdge::Left:
        return {visible.left(), (minY + maxY) / 2 - size.height() / 2};
    case DockEdge::Right:
        // QRectF's right() is x plus width, without QRect's off-by-one, so the panel ends exactly
        // on the edge.
        return {visible.right() - size.width(), (minY + maxY) / 2 - size.height() / 2};
    case DockEdge::Top:
        return {visible.center().x() - size.width() / 2, maxY - size.height()};
    }
    return {0, 0};
}

qreal floatingRoom(const ScreenService& screens, DockEdge edge) {
    const auto all = screens.screens();
    if (all.empty())
        return 0;
    const QRectF visible = all.front().visibleFrame;
    return isVertical(edge) ? visible.height() : visible.width();
}

QPointF groupsHalf(const ScreenService& screens, const QSizeF& size) {
    const MenuBar::Geometry menuBar = MenuBar::geometry(screens);
    // The inner edge stays fixed, so a wider half grows leftward.
    return {menuBar.notchMinX + overlap(menuBar) - size.width(), menuBar.top - size.height()};
}

QPointF appsHalf(const ScreenService& screens, const QSizeF& size) {
    const MenuBar::Geometry menuBar = MenuBar::geometry(screens);
    return {menuBar.notchMaxX - overlap(menuBar), menuBar.top - size.height()};
}

qreal groupsHalfRoom(const ScreenService& screens) {
    const auto all = screens.screens();
    if (all.empty())
        return 0;
    const MenuBar::Geometry menuBar = MenuBar::geometry(screens);
    return std::max<qreal>(0, menuBar.notchMinX + overlap(menuBar) - all.front().frame.left());
}

qreal appsHalfRoom(const ScreenService& screens) {
    const auto all = screens.screens();
    if (all.empty())
        return 0;
    const MenuBar::Geometry menuBar = MenuBar::geometry(screens);
    // With a frame ending at 1512 and a notch from 656 to 856, this is 1512 - 844 = 668.
    return std::max<qreal>(0, all.front().frame.right() - (menuBar.notchMaxX - overlap(menuBar)));
}

} // namespace corvane::DockPlacement
