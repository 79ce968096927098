#include "symbols/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

// Named so the linker keeps the static library's resources; a global function, as the
// macro needs.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace corvane::AppIcon {

QIcon icon() {
    initIconResources();
    // Drawn here rather than through an SVG icon engine, which is a plugin a desktop may
    // not have installed.
    QSvgRenderer renderer(QStringLiteral(":/icons/corvane.svg"));
    QIcon result;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace corvane::AppIcon
