#include "bar/AppTile.h"

#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/DockDropDelegate.h"
#include "bar/DockStyle.h"
#include "model/DockModel.h"
#include "prompts/Prompts.h"
#include "symbols/Symbol.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <optional>

namespace corvane {

namespace {

// "Remove from <group>": from the group active when the menu was made.
QMenu* tileMenu(BarContext& bar, const std::string& id) {
    auto* menu = new QMenu;
    const std::optional<AppGroup> group = bar.model.activeGroup();
    const QString groupName = group ? QString::fromStdString(group->name) : QStringLiteral("Group");
    QObject::connect(menu->addAction(QStringLiteral("Remove from %1").arg(groupName)),
                     &QAction::triggered, &bar, [&bar, group, id] {
                         if (group)
                             bar.model.removeApp(id, *group);
                     });
    return menu;
}

// The tile proper: the icon, which takes the clicks, the drags and the drops.
class AppIcon final : public TapTarget {
public:
    AppIcon(BarContext& bar, DockApp app)
        : TapTarget(bar)
        , m_app(std::move(app)) {
        const int side = qRound(bar.style.iconSize());
        setFixedSize(side, side);
        setToolTip(m_app.name);
        setAccessibleName(m_app.name);
        DockModel& model = bar.model;
        DockDropDelegate::install(
            *this, bar.catalog, bar, [&model, id = m_app.id](const DragItem& item) {
                // Only apps are reordered here; a group is ignored.
                if (const auto* dropped = std::get_if<DragItem::App>(&item.value))
                    model.moveApp(dropped->bundleID, id);
            });
    }

    // Launches the app, or brings it to the front.
    void activate() override { bar().model.open(m_app.id); }

protected:
    std::optional<QString> dragText() const override { return QString::fromStdString(m_app.id); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_app.icon.paint(&painter, rect());
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = tileMenu(bar(), m_app.id);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

private:
    DockApp m_app;
};

constexpr qreal kPlusScale = 0.36;
constexpr qreal kCornerScale = 0.25;
constexpr qreal kDashWidth = 1.5;

} // namespace

AppTile::AppTile(BarContext& bar, DockApp app, QWidget* parent)
    : WithIndicator(bar.style, app.isRunning, new AppIcon(bar, app), parent)
    , m_bar(bar)
    , m_app(std::move(app)) {}

QMenu* AppTile::makeMenu() const {
    return tileMenu(m_bar, m_app.id);
}

AddTile::AddTile(BarContext& bar, QWidget* parent)
    : TapTarget(bar, parent) {
    const int side = qRound(bar.style.iconSize());
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Add apps to this group, or drop them here"));
    setAccessibleName(QStringLiteral("Add apps to this group"));
    DockModel& model = bar.model;
    DockDropDelegate::install(*this, bar.catalog, bar, [&model](const DragItem& item) {
        if (const auto* dropped = std::get_if<DragItem::App>(&item.value))
            model.addApps({dropped->bundleID});
    });
}

void AddTile::activate() {
    BarContext* context = &bar();
    // The picker is modal: its answer may rebuild the bar, and this tile with it.
    context->later([context] { context->model.addApps(context->prompts.pickApps()); });
}

void AddTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = width();
    Symbol::paint(painter, rect(), "plus", Qt::white, side * kPlusScale, Symbol::Weight::Medium);
    // Drawn inside the frame: the stroke's outer edge meets the tile's edge.
    const QRectF inside =
        QRectF(rect()).adjusted(kDashWidth / 2, kDashWidth / 2, -kDashWidth / 2, -kDashWidth / 2);
    QPen dashed(BarPaint::white(0.55), kDashWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths: 5 on and 4 off in points.
    dashed.setDashPattern({5 / kDashWidth, 4 / kDashWidth});
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(BarPaint::continuousRoundedRect(inside, side * kCornerScale));
}

} // namespace corvane
