#include "bar/BarPaint.h"

#include <QApplication>

#include <algorithm>

namespace corvane::BarPaint {

QFont font(qreal size, QFont::Weight weight) {
    QFont result = QApplication::font();
    // Pixel sizes, not typographic points: the bar's measures are logical pixels, and
    // point sizes would grow with the screen's claimed DPI.
    result.setPixelSize(std::max(1, qRound(size)));
    result.setWeight(weight);
    return result;
}

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius) {
    return continuousRoundedRect(rect, Corners{radius, radius, radius, radius});
}

QPainterPath continuousRoundedRect(const QRectF& rect, const Corners& radii) {
    // A continuous corner starts its curve earlier than a circular arc would (about 1.28
    // times the radius) and bends more gently: one cubic per corner, with handles chosen
    // so the curvature starts at zero on each side.
    constexpr qreal kReach = 1.28;
    constexpr qreal kHandle = 0.64;
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    const auto reach = [&](qreal r) { return std::min(r * kReach, limit); };
    const qreal tl = reach(radii.topLeft), tr = reach(radii.topRight);
    const qreal br = reach(radii.bottomRight), bl = reach(radii.bottomLeft);
    const qreal l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();

    QPainterPath path;
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    path.cubicTo(r - tr * (1 - kHandle), t, r, t + tr * (1 - kHandle), r, t + tr);
    path.lineTo(r, b - br);
    path.cubicTo(r, b - br * (1 - kHandle), r - br * (1 - kHandle), b, r - br, b);
    path.lineTo(l + bl, b);
    path.cubicTo(l + bl * (1 - kHandle), b, l, b - bl * (1 - kHandle), l, b - bl);
    path.lineTo(l, t + tl);
    path.cubicTo(l, t + tl * (1 - kHandle), l + tl * (1 - kHandle), t, l + tl, t);
    path.closeSubpath();
    return path;
}

} // namespace corvane::BarPaint
