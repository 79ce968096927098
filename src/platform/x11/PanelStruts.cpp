#include "platform/x11/PanelStruts.h"

#include <algorithm>
#include <climits>

namespace corvane::x11 {

namespace {

// A start and end of a range along an edge, both included; an end before the start is
// taken as no room at all.
QRect span(qint64 x, qint64 y, qint64 width, qint64 height) {
    if (width <= 0 || height <= 0)
        return {};
    const auto clamp = [](qint64 value) {
        return static_cast<int>(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2));
    };
    return QRect(clamp(x), clamp(y), clamp(width), clamp(height));
}

} // namespace

std::optional<PanelStrut> PanelStrut::fromProperty(const std::vector<quint32>& values,
                                                   const QSize& root) {
    std::vector<qint64> v(values.begin(), values.end());
    if (v.size() == 4) {
        // The whole length of each edge.
        v.insert(v.end(), {0, root.height() - 1, 0, root.height() - 1, 0, root.width() - 1, 0,
                           root.width() - 1});
    } else if (v.size() != 12) {
        return std::nullopt;
    }
    const qint64 width = root.width(), height = root.height();
    PanelStrut strut;
    strut.left = span(0, v[4], v[0], v[5] - v[4] + 1);
    strut.right = span(width - v[1], v[6], v[1], v[7] - v[6] + 1);
    strut.top = span(v[8], 0, v[9] - v[8] + 1, v[2]);
    strut.bottom = span(v[10], height - v[3], v[11] - v[10] + 1, v[3]);
    return strut;
}

QRect availableArea(const QRect& screen, const QSize& root, const std::optional<QRect>& workArea,
                    const std::vector<PanelStrut>& struts,
                    const std::vector<QRect>& screenWorkAreas) {
    // The screen's own: the one that covers most of it.
    QRect own;
    for (const QRect& area : screenWorkAreas) {
        const QRect inside = area & screen;
        if (inside.width() * qint64{inside.height()} > own.width() * qint64{own.height()})
            own = inside;
    }
    if (!own.isEmpty())
        return own;
    // Corvane's rectangles here are Qt's: right() and bottom() are the last pixel inside.
    int left = screen.left(), top = screen.top();
    int right = screen.right(), bottom = screen.bottom();
    // How far the struts reach in from each root edge, on any screen.
    int reachLeft = 0, reachTop = 0, reachRight = root.width(), reachBottom = root.height();
    for (const PanelStrut& strut : struts) {
        if (!strut.left.isEmpty()) {
            reachLeft = std::max(reachLeft, strut.left.right() + 1);
            if (strut.left.intersects(screen))
                left = std::max(left, strut.left.right() + 1);
        }
        if (!strut.top.isEmpty()) {
            reachTop = std::max(reachTop, strut.top.bottom() + 1);
            if (strut.top.intersects(screen))
                top = std::max(top, strut.top.bottom() + 1);
        }
        if (!strut.right.isEmpty()) {
            reachRight = std::min(reachRight, strut.right.left());
            if (strut.right.intersects(screen))
                right = std::min(right, strut.right.left() - 1);
        }
        if (!strut.bottom.isEmpty()) {
            reachBottom = std::min(reachBottom, strut.bottom.top());
            if (strut.bottom.intersects(screen))
                bottom = std::min(bottom, strut.bottom.top() - 1);
        }
    }
    if (workArea && workArea->isValid()) {
        if (workArea->left() > reachLeft)
            left = std::max(left, workArea->left());
        if (workArea->top() > reachTop)
            top = std::max(top, workArea->top());
        if (workArea->right() + 1 < reachRight)
            right = std::min(right, workArea->right());
        if (workArea->bottom() + 1 < reachBottom)
            bottom = std::min(bottom, workArea->bottom());
    }
    // Panels that would leave nothing are taken to leave everything: a window must go
    // somewhere.
    if (right < left || bottom < top)
        return screen;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace corvane::x11
