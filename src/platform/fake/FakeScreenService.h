#pragma once

#include "platform/ScreenService.h"

namespace corvane {

// Screens and a pointer set by the test. Defaults to one 1440 × 900 screen with a
// 24-point top panel.
class FakeScreenService final : public ScreenService {
    Q_OBJECT
public:
    explicit FakeScreenService(QObject* parent = nullptr);

    // Replaces the screens; emits screensChanged().
    void setScreens(std::vector<ScreenInfo> screens);
    void setPointerLocation(QPointF location) { m_pointer = location; }
    void setStatusBarThickness(qreal thickness) { m_thickness = thickness; }

    std::vector<ScreenInfo> screens() const override { return m_screens; }
    qreal statusBarThickness() const override { return m_thickness; }
    QPointF pointerLocation() const override { return m_pointer; }
    QRect toNative(const QRectF& rect) const override;

private:
    std::vector<ScreenInfo> m_screens;
    QPointF m_pointer;
    qreal m_thickness = 24;
};

} // namespace corvane
