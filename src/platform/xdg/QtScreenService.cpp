#include "platform/xdg/QtScreenService.h"

#include "platform/ScreenCoordinates.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace corvane {

namespace {

// What a top panel of a common Linux desktop measures, for when none can be seen.
constexpr qreal kDefaultBarThickness = 24;

} // namespace

QtScreenService::QtScreenService(QObject* parent)
    : ScreenService(parent) {
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        emit screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenService::screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenService::screensChanged);
}

void QtScreenService::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenService::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenService::screensChanged);
}

QRect QtScreenService::primaryGeometry() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

std::vector<ScreenInfo> QtScreenService::screens() const {
    const ScreenCoordinates coordinates(primaryGeometry());
    std::vector<ScreenInfo> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> ordered = QGuiApplication::screens();
    // The primary screen comes first, whatever order Qt lists them in.
    if (primary && ordered.removeOne(const_cast<QScreen*>(primary)))
        ordered.prepend(const_cast<QScreen*>(primary));
    for (const QScreen* screen : ordered) {
        ScreenInfo info;
        info.frame = coordinates.fromNative(QRectF(screen->geometry()));
        const QRect available = availableGeometry(*screen);
        info.visibleFrame = coordinates.fromNative(QRectF(available));
        info.coveredTop = available.top() - screen->geometry().top();
        result.push_back(info);
    }
    return result;
}

QRect QtScreenService::availableGeometry(const QScreen& screen) const {
    if (!m_availableArea)
        return screen.availableGeometry();
    // Qt keeps a scaled screen's top-left corner where the window system has it and
    // divides its size; the panels' room is measured in the window system's pixels.
    const QRect logical = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    const QRect native(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
    const QRect available = m_availableArea(native);
    const auto scaled = [ratio](int pixels) { return qRound(pixels / ratio); };
    return logical.adjusted(
        scaled(available.left() - native.left()), scaled(available.top() - native.top()),
        scaled(available.right() - native.right()), scaled(available.bottom() - native.bottom()));
}

qreal QtScreenService::statusBarThickness() const {
    return kDefaultBarThickness;
}

QPointF QtScreenService::pointerLocation() const {
    return ScreenCoordinates(primaryGeometry()).fromNative(QPointF(QCursor::pos()));
}

QRect QtScreenService::toNative(const QRectF& rect) const {
    return ScreenCoordinates(primaryGeometry()).toNative(rect);
}

} // namespace corvane
