#include "bar/GroupPill.h"

#include "bar/BarContext.h"
#include "bar/BarPaint.h"
#include "bar/DockDropDelegate.h"
#include "bar/DockStyle.h"
#include "model/DockModel.h"
#include "platform/PlatformTexts.h"
#include "prompts/Prompts.h"
#include "symbols/Symbol.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {

constexpr qreal kRowSpacing = 7;
constexpr qreal kColumnSpacing = 1;
constexpr qreal kDetailSize = 12;
constexpr qreal kCountMinimum = 20;
// Room on either side of a count too wide for the minimum capsule (three digits and up).
constexpr qreal kCountPadding = 5;
// A name that does not fit first shrinks, down to this share of its size, then is cut.
constexpr qreal kMinimumNameScale = 0.6;
// A name wider than this is cut on a pill in a row (its tooltip holds it whole): one long
// name must not push the other groups off the bar.
constexpr qreal kWidestName = 160;

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

QColor foreground(bool active) {
    return active ? BarPaint::grey(0.11) : Qt::white;
}

} // namespace

GroupPill::GroupPill(BarContext& bar, AppGroup group, std::optional<QString> shortcut,
                     bool isActive, QWidget* parent)
    : TapTarget(bar, parent)
    , m_group(std::move(group))
    , m_shortcut(std::move(shortcut))
    , m_isActive(isActive)
    , m_vertical(isVertical(bar.style.edge()))
    , m_showName(bar.style.alwaysShowNames() || bar.style.namesShownByDefault())
    , m_showDetails(bar.style.showsGroupDetails()) {
    m_layout = layOut();
    setFixedSize(sizeHint());
    const QString name = toQString(m_group.name);
    setToolTip(m_shortcut
                   ? QStringLiteral("%1 (%2). Drop an app here to add it.").arg(name, *m_shortcut)
                   : name);
    setAccessibleName(name);

    DockModel& model = bar.model;
    connect(&model, &DockModel::activeIDChanged, this, [this, &model] {
        const bool active = model.activeID() == m_group.id;
        if (active == m_isActive)
            return;
        m_isActive = active;
        update();
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
    DockDropDelegate::install(
        *this, bar.catalog, bar, [&model, target = m_group](const DragItem& item) {
            if (const auto* dragged = std::get_if<DragItem::Group>(&item.value))
                model.moveGroup(dragged->id, target.id);
            else
                model.addApp(std::get<DragItem::App>(item.value).bundleID, target);
        });
}

std::optional<QString> GroupPill::shortcutFor(std::size_t position) {
    constexpr std::size_t kShortcuts = 9;
    if (position >= kShortcuts)
        return std::nullopt;
    return PlatformTexts::shortcutLabel(static_cast<int>(position) + 1);
}

GroupPill::Layout GroupPill::layOut() const {
    const DockStyle& style = bar().style;
    Layout layout;
    const qreal pillHeight = style.pillHeight();
    layout.symbolSize = style.groupSymbolSize() - (m_vertical && m_showName ? 3 : 0);
    const QSizeF symbolBox = Symbol::size(layout.symbolSize);

    const qreal textSize = m_vertical                      ? 10
                           : style.compact()               ? 12
                           : style.edge() == DockEdge::Top ? 12
                                                           : 14;
    layout.textFont = BarPaint::font(textSize, QFont::DemiBold);
    const qreal inner =
        m_showName && !m_vertical ? (style.compact() || style.edge() == DockEdge::Top ? 9 : 14) : 2;
    layout.countFont = BarPaint::font(kDetailSize, QFont::DemiBold);
    layout.shortcutFont = BarPaint::font(kDetailSize, QFont::Medium);

    const QString name = toQString(m_group.name);
    const QSizeF countBox(
        std::max(kCountMinimum, QFontMetricsF(layout.countFont).horizontalAdvance(countText()) +
                                    2 * kCountPadding),
        kCountMinimum);

    if (m_vertical) {
        layout.size = QSizeF(style.iconSize() + 8, pillHeight);
        qreal nameHeight = 0;
        if (m_showName) {
            const qreal available = layout.size.width() - 2 * inner;
            // Shrink the name a pixel at a time until it fits, then cut what still does not.
            QFont fitted = layout.textFont;
            for (int size = qRound(textSize); size >= qRound(textSize * kMinimumNameScale);
                 --size) {
                fitted.setPixelSize(size);
                if (QFontMetricsF(fitted).horizontalAdvance(name) <= available)
                    break;
            }
            layout.textFont = fitted;
            const QFontMetricsF metrics(fitted);
            layout.name = metrics.elidedText(name, Qt::ElideRight, available);
            nameHeight = metrics.height();
        }
        const qreal contentHeight =
            symbolBox.height() + (m_showName ? kColumnSpacing + nameHeight : 0);
        qreal y = (pillHeight - contentHeight) / 2;
        layout.symbol =
            QRectF(QPointF((layout.size.width() - symbolBox.width()) / 2, y), symbolBox);
        y += symbolBox.height() + kColumnSpacing;
        if (m_showName)
            layout.nameRect = QRectF(inner, y, layout.size.width() - 2 * inner, nameHeight);
        return layout;
    }

    // A row: symbol, name, count, shortcut, each centred on the pill's middle line.
    std::vector<QSizeF> items{symbolBox};
    if (m_showName) {
        const QFontMetricsF metrics(layout.textFont);
        layout.name = metrics.elidedText(name, Qt::ElideRight, kWidestName);
        items.emplace_back(metrics.horizontalAdvance(layout.name), metrics.height());
    }
    if (m_showDetails) {
        items.push_back(countBox);
        if (m_shortcut) {
            const QFontMetricsF metrics(layout.shortcutFont);
            items.emplace_back(metrics.horizontalAdvance(*m_shortcut), metrics.height());
        }
    }
    qreal contentWidth = kRowSpacing * qreal(items.size() - 1);
    for (const QSizeF& item : items)
        contentWidth += item.width();
    const qreal width = m_showName ? contentWidth + 2 * inner : pillHeight + 4;
    layout.size = QSizeF(std::ceil(width), pillHeight);

    std::vector<QRectF> rects;
    qreal x = (layout.size.width() - contentWidth) / 2;
    for (const QSizeF& item : items) {
        rects.emplace_back(QPointF(x, (pillHeight - item.height()) / 2), item);
        x += item.width() + kRowSpacing;
    }
    std::size_t next = 0;
    layout.symbol = rects[next++];
    if (m_showName)
        layout.nameRect = rects[next++];
    if (m_showDetails) {
        layout.count = rects[next++];
        if (m_shortcut)
            layout.shortcutRect = rects[next++];
    }
    return layout;
}

QString GroupPill::countText() const {
    return QString::number(m_group.bundleIDs.size());
}

void GroupPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), m_layout.size);
    painter.fillPath(BarPaint::continuousRoundedRect(frame, bar().style.pillHeight() / 3),
                     m_isActive ? QColor(Qt::white) : BarPaint::white(0.1));

    const QColor content = foreground(m_isActive);
    Symbol::paint(painter, m_layout.symbol, m_group.displaySymbol(), content, m_layout.symbolSize,
                  Symbol::Weight::Semibold);
    painter.setPen(content);
    if (m_showName) {
        painter.setFont(m_layout.textFont);
        painter.drawText(m_layout.nameRect, Qt::AlignCenter | Qt::TextSingleLine, m_layout.name);
    }
    if (m_showDetails) {
        painter.fillPath(
            BarPaint::continuousRoundedRect(m_layout.count, m_layout.count.height() / 2),
            m_isActive ? BarPaint::grey(0.9) : BarPaint::white(0.16));
        painter.setFont(m_layout.countFont);
        painter.drawText(m_layout.count, Qt::AlignCenter, countText());
        if (m_shortcut) {
            painter.setPen(m_isActive ? BarPaint::grey(0.35) : BarPaint::white(0.72));
            painter.setFont(m_layout.shortcutFont);
            painter.drawText(m_layout.shortcutRect, Qt::AlignCenter, *m_shortcut);
        }
    }
}

void GroupPill::activate() {
    bar().model.select(m_group);
}

std::optional<QString> GroupPill::dragText() const {
    return QString::fromStdString(DragItem::group(m_group.id).text());
}

QMenu* GroupPill::makeMenu() {
    auto* menu = new QMenu;
    // The actions hold the bar's context and a copy of the group, never the pill: the
    // prompts they open may outlast it.
    BarContext* context = &bar();
    const AppGroup group = m_group;
    const QString name = toQString(group.name);
    const auto add = [menu, context](const QString& title, std::function<void()> action) {
        QObject::connect(menu->addAction(title), &QAction::triggered, context,
                         [context, action = std::move(action)] { context->later(action); });
    };
    add(QStringLiteral("Add Apps…"), [context, group] {
        for (const std::string& id : context->prompts.pickApps())
            context->model.addApp(id, group);
    });
    add(QStringLiteral("Rename…"), [context, group] {
        if (const auto text = context->prompts.text(QStringLiteral("Rename group"), group.name))
            context->model.rename(group, *text);
    });
    add(QStringLiteral("New Group…"), [context] {
        context->model.addGroup(
            true, [context] { return context->prompts.text(QStringLiteral("New group"), {}); });
    });
    menu->addSeparator();
    add(QStringLiteral("Delete “%1”…").arg(name), [context, group, name] {
        if (context->prompts.confirm(QStringLiteral("Delete the group “%1”?").arg(name),
                                     QStringLiteral("The apps stay installed and running.")))
            context->model.deleteGroup(group);
    });
    menu->addSeparator();
    add(QStringLiteral("Settings…"), [context] { context->showSettings(); });
    // The one way to quit on a desktop that shows no tray.
    add(QStringLiteral("Quit Corvane"), [context] { context->quit(); });
    return menu;
}

void GroupPill::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace corvane
