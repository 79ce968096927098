#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <string_view>

// Named line-art symbols drawn from the icons vendored in resources/symbols, plus
// hand-drawn letter symbols ("a.square" … "z.square"). GUI thread only.
namespace corvane::Symbol {

enum class Weight { Regular, Medium, Semibold, Bold };

// The square a symbol takes when drawn at a font size of `pointSize`: like a glyph of
// that size, slightly larger than the size itself.
QSizeF size(qreal pointSize);

// Whether `name` can be drawn: a mapped name, or a letter symbol "a.square" … "z.square".
bool isKnown(std::string_view name);

// Draws the symbol centred in `rect` at `pointSize` in `color`; heavier weights draw
// thicker strokes. Unknown names (and the empty name) draw nothing.
void paint(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& color,
           qreal pointSize, Weight weight = Weight::Regular);

// The symbol alone as an image of size(pointSize) at `scale` device pixels per point.
QImage image(std::string_view name, qreal pointSize, const QColor& color, Weight weight,
             qreal scale);

} // namespace corvane::Symbol
