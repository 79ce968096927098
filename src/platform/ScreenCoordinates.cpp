#include "platform/ScreenCoordinates.h"

#include <cmath>

namespace corvane {

QRectF ScreenCoordinates::fromNative(const QRectF& rect) const {
    return {rect.x() - m_primary.x(), bottom() - (rect.y() + rect.height()), rect.width(),
            rect.height()};
}

QRect ScreenCoordinates::toNative(const QRectF& rect) const {
    // Round the edges, not the size, so adjacent rectangles stay adjacent.
    const auto left = static_cast<int>(std::lround(rect.x() + m_primary.x()));
    const auto right = static_cast<int>(std::lround(rect.x() + rect.width() + m_primary.x()));
    const auto top = static_cast<int>(std::lround(bottom() - (rect.y() + rect.height())));
    const auto lower = static_cast<int>(std::lround(bottom() - rect.y()));
    return {left, top, right - left, lower - top};
}

QPointF ScreenCoordinates::fromNative(const QPointF& point) const {
    return {point.x() - m_primary.x(), bottom() - point.y()};
}

QPointF ScreenCoordinates::toNative(const QPointF& point) const {
    return {point.x() + m_primary.x(), bottom() - point.y()};
}

} // namespace corvane
