#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

namespace corvane::BarPaint {

// The system font at `size` points (a point is a logical pixel here, as on every screen
// the bar sizes itself for).
QFont font(qreal size, QFont::Weight weight);

// Opaque grey of the given white level.
inline QColor grey(qreal white) {
    return QColor::fromRgbF(float(white), float(white), float(white));
}
inline QColor white(qreal opacity) {
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A rounded rectangle whose corners blend into the sides (a superellipse-like curve)
// rather than meeting them at a visible joint.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// Per-corner radii, for shapes with only some corners rounded.
struct Corners {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;
};
QPainterPath continuousRoundedRect(const QRectF& rect, const Corners& radii);

} // namespace corvane::BarPaint
