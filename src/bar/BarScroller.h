#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QPainter;

namespace corvane {

// A window onto a row or column of the bar that is longer than the room the screen
// leaves it. The wheel or a touchpad moves it along; so does a drag held near either
// end, so an item can still be dropped anywhere in it. The thumb showing which part is
// in view is painted by the bar, where it chooses, with `paintThumb`.
class BarScroller final : public QWidget {
    Q_OBJECT
public:
    // Takes `content`, laid out at its natural size, and shows `length` points of it.
    BarScroller(QWidget* content, bool vertical, int length, QWidget* parent = nullptr);

    int offset() const { return m_offset; }
    int maximumOffset() const;
    // Clamped to what the content allows.
    void setOffset(int offset);
    // Scrolls as little as needed to show all of `item`, a widget inside the content.
    void ensureVisible(const QWidget& item);
    // The part of `track` (a line as long as the scroller) that stands for the view.
    QRectF thumb(const QRectF& track) const;
    // Paints `track` faintly and the thumb on it brightly, as every bar shows it.
    void paintThumb(QPainter& painter, const QRectF& track) const;

    // After every change of the offset.
    std::function<void(int offset)> onScroll;

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int along(const QPoint& point) const { return m_vertical ? point.y() : point.x(); }
    int viewLength() const { return m_vertical ? height() : width(); }
    // -1, 0 or 1: which end of the view the pointer is near during a drag.
    int dragDirection() const;
    void dragTick();

    QWidget* m_content;
    const bool m_vertical;
    int m_offset = 0;
    int m_wheelRemainder = 0;
    QTimer m_dragTimer;
};

} // namespace corvane
