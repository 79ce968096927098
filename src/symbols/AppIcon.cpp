#include "symbols/AppIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

// Named so the linker keeps the static library's resources; a global function, as the
// macro needs.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace corvane::AppIcon {

namespace {

// Draws the icon at whatever size is asked, when it is asked: a window takes its sizes
// as it is made, so nothing is drawn at start for windows that may never open. Drawn
// here rather than through Qt's SVG icon engine, a plugin a desktop may not have.
class SvgIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        QSvgRenderer(QStringLiteral(":/icons/corvane.svg")).render(painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }

    QIconEngine* clone() const override { return new SvgIconEngine; }
};

} // namespace

QIcon icon() {
    initIconResources();
    return QIcon(new SvgIconEngine);
}

} // namespace corvane::AppIcon
