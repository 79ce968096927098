#include "bar/DockView.h"

#include "bar/AppTile.h"
#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/BarScroller.h"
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
constexpr int kSeparatorThickness = 1;
constexpr qreal kThumbThickness = 3;
constexpr qreal kShadowBlur = 16;
constexpr qreal kShadowOffset = 8;
constexpr qreal kShadowOpacity = 0.35;

// The bar's material: see-through where a compositor shows it (and blurs behind, where
// it can), an opaque dark grey of the same look where none does.
// See-through enough to feel the desktop under it, dark enough that the pills' white
// text reads over a white window (4.5:1 for the dimmest of it), blurred behind or not.
const QColor kMaterial = QColor::fromRgbF(0.14f, 0.14f, 0.16f, 0.86f);
const QColor kSolidMaterial = QColor::fromRgbF(0.17f, 0.17f, 0.19f);

class Separator final : public QWidget {
public:
    Separator(bool vertical, qreal length, QWidget* parent)
        : QWidget(parent) {
        const int side = qRound(length);
        setFixedSize(vertical ? QSize(side, kSeparatorThickness)
                              : QSize(kSeparatorThickness, side));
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

DockView::DockView(BarContext& bar, std::function<qreal()> room, QWidget* parent)
    : BarRootView(bar, parent)
    , m_room(std::move(room)) {
    rebuildNow();
}

void DockView::build(QWidget& content) {
    const DockStyle& style = bar().style;
    DockModel& model = bar().model;
    const bool vertical = isVertical(style.edge());

    auto* groups = new QWidget(&content);
    QBoxLayout* groupStack = barStack(*groups, vertical, kGroupSpacing);
    const auto activeID = model.activeID();
    GroupPill* activePill = nullptr;
    std::size_t position = 0;
    for (const AppGroup& group : model.groups()) {
        const bool active = activeID == group.id;
        auto* pill =
            new GroupPill(bar(), group, GroupPill::shortcutFor(position++), active, groups);
        addCentred(*groupStack, pill);
        if (active)
            activePill = pill;
    }

    auto* apps = new QWidget(&content);
    QBoxLayout* appStack = barStack(*apps, vertical, kAppSpacing);
    const std::vector<DockApp> activeApps = model.activeApps();
    for (const DockApp& app : activeApps)
        addCentred(*appStack, new AppTile(bar(), app, apps));
    if (activeApps.empty())
        addCentred(*appStack, new AddTile(bar(), apps));

    const int inner = innerMargin();
    const int along = inner + kLongAxisExtra;
    const int m = kOuterMargin;
    if (vertical)
        rootLayout().setContentsMargins(m + inner, m + along, m + inner, m + along);
    else
        rootLayout().setContentsMargins(m + along, m + inner, m + along, m + inner);

    // Another group's apps start from their beginning; the same group's stay where the
    // user scrolled them, whatever made the bar rebuild.
    if (activeID != m_shownGroup)
        m_appsOffset = 0;
    const auto [groupsLength, appsLength] =
        fit(*groups, *apps, 2 * (m + along) + 2 * kStackSpacing + kSeparatorThickness);
    QWidget* groupsShown = scrolled(groups, groupsLength, m_groupsOffset);
    QWidget* appsShown = scrolled(apps, appsLength, m_appsOffset);
    if (auto* scroller = dynamic_cast<BarScroller*>(groupsShown);
        scroller && activePill && activeID != m_shownGroup)
        scroller->ensureVisible(*activePill);
    m_shownGroup = activeID;

    QBoxLayout* outer = barStack(content, vertical, kStackSpacing);
    addCentred(*outer, groupsShown);
    addCentred(*outer, new Separator(vertical, style.iconSize(), &content));
    addCentred(*outer, appsShown);
}

std::pair<int, int> DockView::fit(const QWidget& groups, const QWidget& apps, int fixed) const {
    const bool vertical = isVertical(bar().style.edge());
    const auto length = [vertical](const QWidget& stack) {
        const QSize natural = stack.sizeHint();
        return vertical ? natural.height() : natural.width();
    };
    const int groupsLength = length(groups);
    const int appsLength = length(apps);
    const int room = m_room ? static_cast<int>(std::floor(m_room())) - fixed : 0;
    if (!m_room || room <= 0 || groupsLength + appsLength <= room)
        return {groupsLength, appsLength};
    // The shorter side keeps its whole length when it fits in half the room; the other
    // scrolls in what is left. However small the screen, each side shows one icon.
    const int half = room / 2;
    const int groupsShown = groupsLength <= half ? groupsLength
                            : appsLength <= half ? room - appsLength
                                                 : half;
    const int appsShown = std::min(appsLength, room - groupsShown);
    const int least = qRound(bar().style.iconSize());
    return {std::max(groupsShown, std::min(least, groupsLength)),
            std::max(appsShown, std::min(least, appsLength))};
}

QWidget* DockView::scrolled(QWidget* stack, int length, int& offset) {
    const bool vertical = isVertical(bar().style.edge());
    const QSize natural = stack->sizeHint();
    if (length >= (vertical ? natural.height() : natural.width())) {
        offset = 0;
        return stack;
    }
    auto* scroller = new BarScroller(stack, vertical, length, stack->parentWidget());
    scroller->setOffset(offset);
    offset = scroller->offset();
    scroller->onScroll = [this, &offset](int now) {
        offset = now;
        // The thumb lives in the bar's margin.
        update();
    };
    return scroller;
}

int DockView::innerMargin() const {
    return bar().style.compact() ? 7 : 10;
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
    paintThumbs(painter);
}

void DockView::paintThumbs(QPainter& painter) {
    // A thin line along the middle of the bar's margin on its screen-edge side (where
    // the running dots are), beside each scrolling stack; the bright part is in view.
    const qreal middle = innerMargin() / 2.0;
    const qreal half = kThumbThickness / 2;
    const QRectF body = barRect();
    for (const BarScroller* scroller : findChildren<BarScroller*>()) {
        if (!scroller->isVisible())
            continue;
        const QRectF frame(scroller->mapTo(this, QPoint(0, 0)), scroller->size());
        QRectF track;
        switch (bar().style.edge()) {
        case DockEdge::Left:
            track =
                QRectF(body.left() + middle - half, frame.top(), kThumbThickness, frame.height());
            break;
        case DockEdge::Right:
            track =
                QRectF(body.right() - middle - half, frame.top(), kThumbThickness, frame.height());
            break;
        default:
            track =
                QRectF(frame.left(), body.bottom() - middle - half, frame.width(), kThumbThickness);
            break;
        }
        scroller->paintThumb(painter, track);
    }
}

} // namespace corvane
