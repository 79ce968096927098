#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace corvane {

// Between Corvane's coordinates (origin at the bottom-left corner of the primary
// screen, y up, rectangles by their bottom-left corner) and the window system's (origin
// top-left, y down), given the primary screen's native geometry. Geometry code works
// only in Corvane's coordinates; backends convert once, here.
class ScreenCoordinates final {
public:
    explicit ScreenCoordinates(const QRect& primaryNative)
        : m_primary(primaryNative) {}

    QRectF fromNative(const QRectF& rect) const;
    QRect toNative(const QRectF& rect) const;
    QPointF fromNative(const QPointF& point) const;
    QPointF toNative(const QPointF& point) const;

private:
    qreal bottom() const { return m_primary.y() + m_primary.height(); }

    QRect m_primary;
};

} // namespace corvane
