#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace corvane {

// One display in Corvane's screen coordinates: origin at the bottom-left corner of the
// primary screen, y growing upward, rectangles placed by their bottom-left corner.
struct ScreenInfo {
    QRectF frame;
    // What is left after the system's panels (menu bar, dock, taskbars).
    QRectF visibleFrame;
    // Height of a camera housing at the top edge; 0 without one.
    qreal safeAreaTop = 0;
    // The usable strips of the top edge left and right of a camera housing.
    std::optional<QRectF> auxiliaryTopLeft;
    std::optional<QRectF> auxiliaryTopRight;
    // Height of a top panel the desktop keeps there (GNOME Shell's top bar, drawn over every
    // window; a panel of its own): what sits at the top edge hangs below it. 0 where the top
    // edge is Corvane's to use.
    qreal coveredTop = 0;

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

class ScreenService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The primary screen first; empty when no screen is connected.
    virtual std::vector<ScreenInfo> screens() const = 0;
    // Thickness of the system's top menu bar when it cannot be measured.
    virtual qreal statusBarThickness() const = 0;
    virtual QPointF pointerLocation() const = 0;
    // A rectangle in Corvane's coordinates as the window system places windows.
    virtual QRect toNative(const QRectF& rect) const = 0;

signals:
    // Screens were added, removed, moved or resized, or their panels changed.
    void screensChanged();
};

} // namespace corvane
