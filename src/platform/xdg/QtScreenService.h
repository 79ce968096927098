#pragma once

#include "platform/ScreenService.h"

#include <functional>

class QScreen;

namespace corvane {

// Screens from Qt. X11 has no camera housing: no safe-area inset and no auxiliary top
// areas. What the desktop's panels keep of a screen is the gap between the screen and its
// available area; a top panel's strip is covered (GNOME Shell draws its top bar over every
// window, other panels sit there), so what hangs from the top edge hangs below it.
class QtScreenService final : public ScreenService {
    Q_OBJECT
public:
    explicit QtScreenService(QObject* parent = nullptr);

    // A screen's available area from the window system itself, in its own pixels, where it
    // knows better than Qt (which takes X11's one work area for all screens); Qt's own
    // until one is set. Whoever sets it emits screensChanged() when its answers change.
    using AvailableArea = std::function<QRect(const QRect& nativeScreen)>;
    void setAvailableArea(AvailableArea area) { m_availableArea = std::move(area); }

    std::vector<ScreenInfo> screens() const override;
    qreal statusBarThickness() const override;
    QPointF pointerLocation() const override;
    QRect toNative(const QRectF& rect) const override;

private:
    void watch(QScreen* screen);
    QRect primaryGeometry() const;
    QRect availableGeometry(const QScreen& screen) const;

    AvailableArea m_availableArea;
};

} // namespace corvane
