#pragma once

#include "bar/DockEdge.h"

#include <QAbstractButton>
#include <QWidget>

namespace corvane {

class DockStyle;

// A miniature screen showing where the bar sits on `edge`.
class ScreenThumbnail final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenThumbnail(DockEdge edge, QWidget* parent = nullptr);
    // Draws the thumbnail into `rect` (104 × 66 points at its natural size).
    static void paint(QPainter& painter, const QRectF& rect, DockEdge edge);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DockEdge m_edge;
};

// One thumbnail per edge, bottom, left, right and top, each choosing its edge; the current
// edge is outlined in the accent colour.
class PositionPicker final : public QWidget {
    Q_OBJECT
public:
    explicit PositionPicker(DockStyle& style, QWidget* parent = nullptr);
};

} // namespace corvane
