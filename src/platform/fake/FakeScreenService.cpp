#include "platform/fake/FakeScreenService.h"

#include "platform/ScreenCoordinates.h"

namespace corvane {

FakeScreenService::FakeScreenService(QObject* parent)
    : ScreenService(parent) {
    m_screens.push_back(ScreenInfo{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 876), 0, {}, {}});
}

void FakeScreenService::setScreens(std::vector<ScreenInfo> screens) {
    m_screens = std::move(screens);
    emit screensChanged();
}

QRect FakeScreenService::toNative(const QRectF& rect) const {
    const QRectF primary = m_screens.empty() ? QRectF() : m_screens.front().frame;
    return ScreenCoordinates(primary.toRect()).toNative(rect);
}

} // namespace corvane
