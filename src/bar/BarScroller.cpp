#include "bar/BarScroller.h"

#include "bar/BarPaint.h"

#include <QCursor>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// One wheel notch moves about one app tile.
constexpr int kPointsPerNotch = 60;
// A drag within this many points of an end scrolls, this far every tick.
constexpr int kDragZone = 28;
constexpr int kDragStep = 12;
constexpr int kDragInterval = 30;

} // namespace

BarScroller::BarScroller(QWidget* content, bool vertical, int length, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_vertical(vertical) {
    content->setParent(this);
    const QSize natural = content->sizeHint();
    content->setGeometry(QRect(QPoint(0, 0), natural));
    // Items are placed now, not at the first show, so one can be scrolled to at once.
    if (content->layout())
        content->layout()->activate();
    setFixedSize(vertical ? QSize(natural.width(), length) : QSize(length, natural.height()));
    // Drags end on a drop anywhere in the content, so every widget in it is watched.
    content->installEventFilter(this);
    for (QWidget* child : content->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_dragTimer.setInterval(kDragInterval);
    connect(&m_dragTimer, &QTimer::timeout, this, &BarScroller::dragTick);
}

int BarScroller::maximumOffset() const {
    const QSize natural = m_content->size();
    return std::max(0, (m_vertical ? natural.height() : natural.width()) - viewLength());
}

void BarScroller::setOffset(int offset) {
    offset = std::clamp(offset, 0, maximumOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_content->move(m_vertical ? QPoint(0, -offset) : QPoint(-offset, 0));
    if (onScroll)
        onScroll(offset);
}

void BarScroller::ensureVisible(const QWidget& item) {
    const QRect inContent(item.mapTo(m_content, QPoint(0, 0)), item.size());
    const int start = m_vertical ? inContent.top() : inContent.left();
    const int end = start + (m_vertical ? inContent.height() : inContent.width());
    if (start < m_offset)
        setOffset(start);
    else if (end > m_offset + viewLength())
        setOffset(end - viewLength());
}

QRectF BarScroller::thumb(const QRectF& track) const {
    const qreal total = viewLength() + maximumOffset();
    if (total <= 0)
        return track;
    const qreal share = viewLength() / total;
    const qreal start = m_offset / total;
    if (m_vertical)
        return {track.x(), track.y() + start * track.height(), track.width(),
                share * track.height()};
    return {track.x() + start * track.width(), track.y(), share * track.width(), track.height()};
}

void BarScroller::paintThumb(QPainter& painter, const QRectF& track) const {
    const qreal radius = std::min(track.width(), track.height()) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(BarPaint::white(0.12));
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(BarPaint::white(0.55));
    painter.drawRoundedRect(thumb(track), radius, radius);
}

void BarScroller::wheelEvent(QWheelEvent* event) {
    // Either wheel axis moves the bar along its own axis: a plain mouse has only one.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const auto larger = [](QPoint delta) {
        return std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    };
    int points = 0;
    if (!pixels.isNull()) {
        points = larger(pixels);
    } else {
        // Fine-grained wheels send parts of a notch; they add up.
        m_wheelRemainder += larger(angle) * kPointsPerNotch;
        points = m_wheelRemainder / 120;
        m_wheelRemainder %= 120;
    }
    setOffset(m_offset - points);
    event->accept();
}

bool BarScroller::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (dragDirection() != 0 && !m_dragTimer.isActive())
            m_dragTimer.start();
        break;
    case QEvent::Drop:
        m_dragTimer.stop();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

int BarScroller::dragDirection() const {
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (!rect().contains(pointer))
        return 0;
    if (along(pointer) < kDragZone)
        return -1;
    if (along(pointer) >= viewLength() - kDragZone)
        return 1;
    return 0;
}

void BarScroller::dragTick() {
    // The drag left the end, left the bar, or the bar cannot move further that way.
    const int direction = dragDirection();
    const int before = m_offset;
    setOffset(m_offset + direction * kDragStep);
    if (direction == 0 || m_offset == before)
        m_dragTimer.stop();
}

} // namespace corvane
