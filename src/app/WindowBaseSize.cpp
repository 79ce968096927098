#include "app/WindowBaseSize.h"

#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace corvane {

bool WindowBaseSize::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        if (auto* window = qobject_cast<QWindow*>(watched); window && !window->baseSize().isValid())
            window->setBaseSize(QSize(0, 0));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvane
