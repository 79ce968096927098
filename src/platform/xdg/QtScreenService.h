#pragma once

#include "platform/ScreenService.h"

class QScreen;

namespace corvane {

// Screens from Qt. X11 has no camera housing: no safe-area inset and no auxiliary top
// areas. The top panel's height, if any, shows as the gap between the screen's top and
// its available area.
class QtScreenService final : public ScreenService {
    Q_OBJECT
public:
    explicit QtScreenService(QObject* parent = nullptr);

    std::vector<ScreenInfo> screens() const override;
    qreal statusBarThickness() const override;
    QPointF pointerLocation() const override;
    QRect toNative(const QRectF& rect) const override;

private:
    void watch(QScreen* screen);
    QRect primaryGeometry() const;
};

} // namespace corvane
