#include "bar/MenuBar.h"

#include "platform/ScreenService.h"

namespace corvane::MenuBar {

namespace {

// Rectangles are placed by their bottom-left corner with y up, so Qt's "bottom" edge
// of a QRectF is the top one here.
qreal maxY(const QRectF& rect) {
    return rect.y() + rect.height();
}

} // namespace

Geometry geometry(const ScreenService& screens) {
    const std::vector<ScreenInfo> all = screens.screens();
    if (all.empty())
        return Geometry{0, 0, 0, 24};
    const ScreenInfo& main = all.front();
    const QRectF& frame = main.frame;

    qreal halfNotch = 0;
    if (main.auxiliaryTopLeft && main.auxiliaryTopRight)
        halfNotch =
            (frame.width() - main.auxiliaryTopLeft->width() - main.auxiliaryTopRight->width()) *
            0.5;

    qreal height = screens.statusBarThickness();
    if (main.safeAreaTop > 0)
        height = main.safeAreaTop;
    else if (maxY(frame) > maxY(main.visibleFrame))
        height = maxY(frame) - maxY(main.visibleFrame);

    const qreal midX = frame.x() + frame.width() * 0.5;
    if (main.coveredTop > 0)
        return Geometry{midX - halfNotch, midX + halfNotch, maxY(frame) - main.coveredTop, height};
    return Geometry{midX - halfNotch, midX + halfNotch, maxY(frame), height};
}

} // namespace corvane::MenuBar
