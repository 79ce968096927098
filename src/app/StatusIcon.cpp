#include "app/StatusIcon.h"

#include "symbols/Symbol.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane::StatusIcon {

namespace {

constexpr int kSize = 18;

// Draws into an 18 × 18 point canvas with y growing downward, in `ink`.
template <class Draw>
QImage drawn(qreal scale, const QColor& ink, Draw draw) {
    QImage image(QSize(kSize, kSize) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return image;
}

void screenOutline(QPainter& painter) {
    painter.drawRoundedRect(QRectF(1.25, 3.75, 15.5, 10.5), 2.5, 2.5);
}

// The system symbols for a dock along the bottom and a sidebar on the left or right,
// drawn to fill the 18-point canvas.
QImage edgeImage(DockEdge edge, qreal scale, const QColor& ink) {
    const char* name = edge == DockEdge::Left    ? "sidebar.left"
                       : edge == DockEdge::Right ? "sidebar.right"
                                                 : "dock.rectangle";
    const qreal pointSize = kSize / Symbol::size(1).width();
    return Symbol::image(name, pointSize, ink, Symbol::Weight::Regular, scale);
}

} // namespace

QImage notch(qreal scale, const QColor& ink) {
    return drawn(scale, ink, [&ink](QPainter& painter) {
        screenOutline(painter);
        QPainterPath notchShape;
        notchShape.addRoundedRect(QRectF(6.5, 3.0, 5.0, 3.25), 1.25, 1.25);
        notchShape.addRect(QRectF(6.5, 3.0, 5.0, 1.5));
        notchShape.setFillRule(Qt::WindingFill);
        painter.fillPath(notchShape, ink);
        QPainterPath groups;
        groups.addRoundedRect(QRectF(2.75, 5.25, 3.0, 1.5), 0.75, 0.75);
        painter.fillPath(groups, ink);
        QPainterPath apps;
        apps.addEllipse(QRectF(12.25, 5.25, 1.5, 1.5));
        apps.addEllipse(QRectF(14.25, 5.25, 1.5, 1.5));
        painter.fillPath(apps, ink);
    });
}

QIcon image(DockEdge edge, const QColor& ink) {
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        const QImage drawing =
            edge == DockEdge::Top ? notch(scale, ink) : edgeImage(edge, scale, ink);
        icon.addPixmap(QPixmap::fromImage(drawing));
    }
    icon.setIsMask(true);
    return icon;
}

} // namespace corvane::StatusIcon
