#include "bar/DockView.h"

#include "bar/AppTile.h"
#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/DockStyle.h"
#include "bar/GroupPill.h"
#include "model/DockModel.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

constexpr int kStackSpacing = 12;
constexpr int kGroupSpacing = 6;
constexpr int kAppSpacing = 10;
constexpr int kLongAxisExtra = 4;
constexpr qreal kShadowBlur = 16;
constexpr qreal kShadowOffset = 8;
constexpr qreal kShadowOpacity = 0.35;

// The bar's material: see-through where a compositor shows it (and blurs behind, where
// it can), an opaque dark grey of the same look where none does.
const QColor kMaterial = QColor::fromRgbF(0.14f, 0.14f, 0.16f, 0.62f);
const QColor kSolidMaterial = QColor::fromRgbF(0.17f, 0.17f, 0.19f);

class Separator final : public QWidget {
public:
    Separator(bool vertical, qreal length, QWidget* parent)
        : QWidget(parent) {
        const int side = qRound(length);
        setFixedSize(vertical ? QSize(side, 1) : QSize(1, side));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), BarPaint::white(0.28));
    }
};

// A horizontal then a vertical pass of a box blur over the alpha channel; three rounds
// come close to a Gaussian of the given radius.
void blur(QImage& image, int radius) {
    if (radius < 1)
        return;
    const int width = image.width();
    const int height = image.height();
    std::vector<int> line;
    const auto pass = [&](int count, int length, auto at) {
        line.resize(static_cast<std::size_t>(length));
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j)
                line[static_cast<std::size_t>(j)] = at(i, j);
            int sum = 0;
            for (int j = -radius; j <= radius; ++j)
                sum += line[static_cast<std::size_t>(std::clamp(j, 0, length - 1))];
            for (int j = 0; j < length; ++j) {
                at(i, j) = sum / (2 * radius + 1);
                sum += line[static_cast<std::size_t>(std::min(j + radius + 1, length - 1))];
                sum -= line[static_cast<std::size_t>(std::max(j - radius, 0))];
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(height, width, [&](int y, int x) -> uchar& { return image.scanLine(y)[x]; });
        pass(width, height, [&](int x, int y) -> uchar& { return image.scanLine(y)[x]; });
    }
}

} // namespace

DockView::DockView(BarContext& bar, QWidget* parent)
    : BarRootView(bar, parent) {
    rebuildNow();
}

void DockView::build(QWidget& content) {
    const DockStyle& style = bar().style;
    DockModel& model = bar().model;
    const bool vertical = isVertical(style.edge());

    QBoxLayout* outer = barStack(content, vertical, kStackSpacing);

    auto* groups = new QWidget(&content);
    QBoxLayout* groupStack = barStack(*groups, vertical, kGroupSpacing);
    const auto activeID = model.activeID();
    std::size_t position = 0;
    for (const AppGroup& group : model.groups())
        addCentred(*groupStack, new GroupPill(bar(), group, GroupPill::shortcutFor(position++),
                                              activeID == group.id, groups));
    addCentred(*outer, groups);

    addCentred(*outer, new Separator(vertical, style.iconSize(), &content));

    auto* apps = new QWidget(&content);
    QBoxLayout* appStack = barStack(*apps, vertical, kAppSpacing);
    const std::vector<DockApp> activeApps = model.activeApps();
    for (const DockApp& app : activeApps)
        addCentred(*appStack, new AppTile(bar(), app, apps));
    if (activeApps.empty())
        addCentred(*appStack, new AddTile(bar(), apps));
    addCentred(*outer, apps);

    const int inner = style.compact() ? 7 : 10;
    const int along = inner + kLongAxisExtra;
    const int m = kOuterMargin;
    if (vertical)
        rootLayout().setContentsMargins(m + inner, m + along, m + inner, m + along);
    else
        rootLayout().setContentsMargins(m + along, m + inner, m + along, m + inner);
}

qreal DockView::cornerRadius() const {
    return bar().style.compact() ? 16 : 24;
}

QRectF DockView::barRect() const {
    return QRectF(rect()).adjusted(kOuterMargin, kOuterMargin, -kOuterMargin, -kOuterMargin);
}

QPainterPath DockView::outline() const {
    return BarPaint::continuousRoundedRect(barRect(), cornerRadius());
}

const QImage& DockView::shadow() {
    const QSizeF size = barRect().size();
    if (m_shadowFor == size && !m_shadow.isNull())
        return m_shadow;
    // Drawn once per bar size, at the screen's pixel density, and reused for every paint.
    const qreal scale = devicePixelRatioF();
    const int spread = qCeil(kShadowBlur);
    QImage alpha((size + QSizeF(2 * spread, 2 * spread)).toSize() * scale, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.fillPath(
            BarPaint::continuousRoundedRect(QRectF(QPointF(spread, spread), size), cornerRadius()),
            QColor::fromRgbF(0, 0, 0, float(kShadowOpacity)));
    }
    // Three box passes of width r give a Gaussian of deviation about r / 2.
    blur(alpha, qRound(kShadowBlur * scale / 2));
    m_shadow = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    m_shadow.fill(Qt::transparent);
    {
        QPainter painter(&m_shadow);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, alpha);
    }
    m_shadow.setDevicePixelRatio(scale);
    m_shadowFor = size;
    return m_shadow;
}

void DockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    if (isTranslucent()) {
        // The shadow only shows around the bar, never through its material.
        painter.save();
        QPainterPath around;
        around.addRect(rect());
        painter.setClipPath(around.subtracted(shape));
        const int spread = qCeil(kShadowBlur);
        painter.drawImage(barRect().topLeft() + QPointF(-spread, kShadowOffset - spread), shadow());
        painter.restore();
    }
    painter.fillPath(shape, isTranslucent() ? kMaterial : kSolidMaterial);
    // The border lies inside the shape: half a point in from its edge.
    painter.setPen(QPen(BarPaint::white(0.22), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(BarPaint::continuousRoundedRect(barRect().adjusted(0.5, 0.5, -0.5, -0.5),
                                                     cornerRadius() - 0.5));
}

} // namespace corvane
