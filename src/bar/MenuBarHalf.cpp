#include "bar/MenuBarHalf.h"

#include "bar/AppTile.h"
#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/DockStyle.h"
#include "bar/GroupPill.h"
#include "model/DockModel.h"
#include "symbols/Symbol.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kItemSpacing = 4;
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

MenuBarHalf::MenuBarHalf(Side side, BarContext& bar, QWidget* parent)
    : BarRootView(bar, parent)
    , m_side(side) {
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
    QBoxLayout* row = barStack(content, false, kItemSpacing);
    m_empty = false;

    if (isFolded()) {
        if (m_side == Side::Apps) {
            m_empty = true;
        } else {
            const auto group = model.activeGroup();
            auto* symbol =
                new FoldedSymbol(group ? group->displaySymbol() : "square.grid.2x2",
                                 style.groupSymbolSize(), style.menuBar().height, &content);
            symbol->setAccessibleName(group ? QString::fromStdString(group->name)
                                            : QStringLiteral("Corvane"));
            addCentred(*row, symbol);
        }
    } else if (m_side == Side::Groups) {
        const auto activeID = model.activeID();
        std::size_t position = 0;
        for (const AppGroup& group : model.groups())
            addCentred(*row, new GroupPill(bar(), group, GroupPill::shortcutFor(position++),
                                           activeID == group.id, &content));
    } else {
        const std::vector<DockApp> apps = model.activeApps();
        for (const DockApp& app : apps)
            addCentred(*row, new AppTile(bar(), app, &content));
        if (apps.empty())
            addCentred(*row, new AddTile(bar(), &content));
    }

    const MenuBar::Geometry menuBar = style.menuBar();
    const int overlap =
        qRound(std::min((menuBar.notchMaxX - menuBar.notchMinX) * 0.5, kMaximumOverlap));
    const int towardsNotch = kSideMargin + overlap;
    if (m_side == Side::Groups)
        rootLayout().setContentsMargins(kSideMargin, 0, towardsNotch, 0);
    else
        rootLayout().setContentsMargins(towardsNotch, 0, kSideMargin, 0);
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
}

} // namespace corvane
