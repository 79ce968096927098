#include "bar/MenuBarHalf.h"

#include "bar/AppTile.h"
#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/BarScroller.h"
#include "bar/DockStyle.h"
#include "bar/GroupPill.h"
#include "model/DockModel.h"
#include "symbols/Symbol.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int kItemSpacing = 4;
constexpr qreal kThumbThickness = 2;
// The halves reach under the notch by up to this much; their content keeps out of it.
constexpr qreal kMaximumOverlap = 12;

// The folded groups half: only the current group's symbol.
class FoldedSymbol final : public QWidget {
public:
    FoldedSymbol(std::string symbol, qreal pointSize, qreal minimumWidth, QWidget* parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
        , m_pointSize(pointSize) {
        const QSizeF box = Symbol::size(pointSize);
        setFixedSize(qCeil(std::max(box.width(), minimumWidth)), qCeil(box.height()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbol::paint(painter, rect(), m_symbol, Qt::white, m_pointSize, Symbol::Weight::Semibold);
    }

private:
    std::string m_symbol;
    qreal m_pointSize;
};

} // namespace

MenuBarHalf::MenuBarHalf(Side side, BarContext& bar, std::function<qreal()> room, QWidget* parent)
    : BarRootView(bar, parent)
    , m_side(side)
    , m_room(std::move(room)) {
    // Folding and the menu bar's measures concern only the halves: the edge bar does not
    // rebuild while the pointer unfolds them.
    DockStyle& style = bar.style;
    connect(&style, &DockStyle::menuBarFoldsChanged, this, &MenuBarHalf::requestRebuild);
    connect(&style, &DockStyle::menuBarRevealedChanged, this, &MenuBarHalf::requestRebuild);
    connect(&style, &DockStyle::menuBarChanged, this, &MenuBarHalf::requestRebuild);
    rebuildNow();
}

bool MenuBarHalf::isFolded() const {
    return bar().style.menuBarFolds() && !bar().style.menuBarRevealed();
}

void MenuBarHalf::build(QWidget& content) {
    const DockStyle& style = bar().style;
    DockModel& model = bar().model;
    // The items go in a row of their own, which scrolls when wider than the room.
    auto* items = new QWidget(&content);
    QBoxLayout* row = barStack(*items, false, kItemSpacing);
    m_empty = false;

    if (isFolded()) {
        if (m_side == Side::Apps) {
            m_empty = true;
        } else {
            const auto group = model.activeGroup();
            auto* symbol = new FoldedSymbol(group ? group->displaySymbol() : "square.grid.2x2",
                                            style.groupSymbolSize(), style.menuBar().height, items);
            symbol->setAccessibleName(group ? QString::fromStdString(group->name)
                                            : QStringLiteral("Corvane"));
            addCentred(*row, symbol);
        }
    } else if (m_side == Side::Groups) {
        const auto activeID = model.activeID();
        std::size_t position = 0;
        for (const AppGroup& group : model.groups())
            addCentred(*row, new GroupPill(bar(), group, GroupPill::shortcutFor(position++),
                                           activeID == group.id, items));
    } else {
        const std::vector<DockApp> apps = model.activeApps();
        for (const DockApp& app : apps)
            addCentred(*row, new AppTile(bar(), app, items));
        if (apps.empty())
            addCentred(*row, new AddTile(bar(), items));
    }

    const MenuBar::Geometry menuBar = style.menuBar();
    const int overlap =
        qRound(std::min((menuBar.notchMaxX - menuBar.notchMinX) * 0.5, kMaximumOverlap));
    const int towardsNotch = kSideMargin + overlap;
    if (m_side == Side::Groups)
        rootLayout().setContentsMargins(kSideMargin, 0, towardsNotch, 0);
    else
        rootLayout().setContentsMargins(towardsNotch, 0, kSideMargin, 0);

    QBoxLayout* outer = barStack(content, false, 0);
    const int natural = items->sizeHint().width();
    const int room =
        m_room ? static_cast<int>(std::floor(m_room())) - kSideMargin - towardsNotch : 0;
    if (room <= 0 || natural <= room) {
        m_offset = 0;
        addCentred(*outer, items);
        return;
    }
    // However narrow the screen, one item shows.
    auto* scroller = new BarScroller(
        items, false, std::max(room, std::min(natural, qRound(style.iconSize()))), &content);
    scroller->setOffset(m_offset);
    m_offset = scroller->offset();
    scroller->onScroll = [this](int offset) {
        m_offset = offset;
        // The thumb is painted by the half.
        update();
    };
    // The groups half keeps the active group's pill in view.
    if (m_side == Side::Groups)
        for (const GroupPill* pill : items->findChildren<GroupPill*>())
            if (pill->isActive())
                scroller->ensureVisible(*pill);
    addCentred(*outer, scroller);
}

BarRootView::OnSwitch MenuBarHalf::onSwitch() const {
    // Unfolded, the groups half holds the same pills whichever group is active; the rest
    // shows the active group's own items (its apps, its symbol). Neither is rebuilt at
    // every switch: that would only churn memory.
    if (m_side == Side::Groups && !isFolded())
        return OnSwitch::Nothing;
    return OnSwitch::ShowGroupsOwn;
}

QSize MenuBarHalf::sizeHint() const {
    if (m_empty)
        return {0, 0};
    const int width = layout() ? layout()->sizeHint().width() : 0;
    return {width, qRound(bar().style.menuBar().height)};
}

QPainterPath MenuBarHalf::outline() const {
    BarPaint::Corners corners;
    // Rounded only on the outer side; the notch side meets the notch square.
    (m_side == Side::Groups ? corners.bottomLeft : corners.bottomRight) = kCornerRadius;
    return BarPaint::continuousRoundedRect(QRectF(rect()), corners);
}

void MenuBarHalf::paintEvent(QPaintEvent*) {
    if (m_empty)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), Qt::black);
    // Under items that scroll, a thin line along the bottom edge; the bright part is in view.
    for (const BarScroller* scroller : findChildren<BarScroller*>()) {
        if (!scroller->isVisible())
            continue;
        const QRectF frame(scroller->mapTo(this, QPoint(0, 0)), scroller->size());
        scroller->paintThumb(painter, QRectF(frame.left(), height() - 2 - kThumbThickness,
                                             frame.width(), kThumbThickness));
    }
}

} // namespace corvane
