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

    // On a desktop whose top panel is drawn over every window (GNOME Shell's), the top
    // strip the available area leaves out is covered, not Corvane's to use.
    void setTopPanelCoversWindows(bool covers) { m_topPanelCovers = covers; }

    std::vector<ScreenInfo> screens() const override;
    qreal statusBarThickness() const override;
    QPointF pointerLocation() const override;
    QRect toNative(const QRectF& rect) const override;

private:
    void watch(QScreen* screen);
    QRect primaryGeometry() const;

    bool m_topPanelCovers = false;
};

} // namespace corvane
