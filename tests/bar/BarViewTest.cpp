#include "../support/Contrast.h"
#include "BarFixture.h"
#include "bar/AppTile.h"
#include "bar/BarScroller.h"
#include "bar/DockPanel.h"
#include "bar/DockView.h"
#include "bar/GroupPill.h"
#include "bar/MenuBarHalf.h"
#include "platform/PlatformTexts.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace corvane {
namespace {

class BarViews : public BarFixture {};

QRect inView(const QWidget& view, const QWidget& child) {
    return QRect(child.mapTo(&view, QPoint(0, 0)), child.size());
}

// A group of `count` installed apps, "app01" on.
AppGroup crowded(FakeApplicationCatalog& catalog, const std::string& name, int count) {
    std::vector<std::string> ids;
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0'));
        catalog.install(id.toStdString(), id);
        ids.push_back(id.toStdString());
    }
    return AppGroup{Uuid::random(), name, std::move(ids), std::nullopt};
}

void wheel(QWidget& target, int notches) {
    QWheelEvent event(QPointF(5, 5), target.mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(&target, &event);
}

// Whether `item` lies wholly inside the part of its scroller that is in view.
bool shown(const BarScroller& scroller, const QWidget& item) {
    return scroller.rect().contains(inView(scroller, item));
}

TEST_F(BarViews, EdgeBarSizesFollowTheEdgeAndDensity) {
    struct Case {
        DockEdge edge;
        bool compact;
        int pillHeight;
        int iconSize;
        int barThickness; // across the bar, margins included
    };
    // Bottom: a 56-point icon, 3 points, the 5-point dot, 10 points of margin on each
    // side and 20 transparent: 64 + 20 + 40 = 124.
    const Case cases[] = {
        {DockEdge::Bottom, false, 44, 56, 124},
        {DockEdge::Bottom, true, 32, 40, 102},
        {DockEdge::Left, false, 44, 56, 64 + 20 + 40},
        {DockEdge::Right, true, 32, 40, 48 + 14 + 40},
    };
    start({group("Work", {"mail"}), group("Personal")});
    for (const Case& c : cases) {
        style->setEdge(c.edge);
        style->setCompact(c.compact);
        DockView view(*bar);
        const bool vertical = isVertical(c.edge);
        EXPECT_EQ(vertical ? view.width() : view.height(), c.barThickness)
            << rawValue(c.edge).toStdString();
        for (GroupPill* pill : children<GroupPill>(view))
            EXPECT_EQ(pill->height(), c.pillHeight);
        const auto tiles = children<AppTile>(view);
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_EQ(tiles[0]->content()->size(), QSize(c.iconSize, c.iconSize));
    }
}

TEST_F(BarViews, PillsShowDetailsOnlyOnTheFullBottomBarAndShortcutsForTheFirstNine) {
    std::vector<AppGroup> groups;
    for (int i = 1; i <= 10; ++i)
        groups.push_back(group("Group " + std::to_string(i)));
    start(groups);
    style->setEdge(DockEdge::Bottom);
    DockView bottom(*bar);
    const auto pills = children<GroupPill>(bottom);
    ASSERT_EQ(pills.size(), 10u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(pills[i]->shortcut(), PlatformTexts::shortcutLabel(int(i) + 1));
    EXPECT_FALSE(pills[9]->shortcut());
    EXPECT_EQ(pills[0]->toolTip(), QStringLiteral("Group 1 (%1). Drop an app here to add it.")
                                       .arg(PlatformTexts::shortcutLabel(1)));
    EXPECT_EQ(pills[9]->toolTip(), QStringLiteral("Group 10"));
    EXPECT_TRUE(pills[0]->showsName() && pills[0]->showsDetails());
    EXPECT_TRUE(pills[0]->isActive());
    EXPECT_FALSE(pills[1]->isActive());

    // Elsewhere, no details; names only when asked for; fixed widths without them.
    style->setCompact(true);
    DockView compact(*bar);
    const GroupPill* small = children<GroupPill>(compact)[0];
    EXPECT_FALSE(small->showsName() || small->showsDetails());
    EXPECT_EQ(small->size(), QSize(36, 32));
    style->setEdge(DockEdge::Left);
    style->setCompact(false);
    style->setAlwaysShowNames(true);
    DockView left(*bar);
    const GroupPill* named = children<GroupPill>(left)[0];
    EXPECT_TRUE(named->showsName());
    EXPECT_FALSE(named->showsDetails());
    EXPECT_EQ(named->size(), QSize(64, 44));
}

// A 10,000-character name is cut on its pill (the tooltip has it whole), so that it
// leaves the bar to the other groups.
TEST_F(BarViews, AVeryLongNameIsCutOnItsPill) {
    const std::string longName(10000, 'W');
    start({group(longName), group("Personal")});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    const auto pills = children<GroupPill>(view);
    ASSERT_EQ(pills.size(), 2u);
    // "Personal" is part of its pill's width; the cut name at most 160 points.
    EXPECT_LE(pills[0]->width(), pills[1]->width() + 160);
    EXPECT_TRUE(pills[0]->toolTip().contains(QString::fromStdString(longName)));
}

TEST_F(BarViews, TheAddTileStandsInOnlyForAnEmptyGroup) {
    start({group("Work"), group("Personal", {"music"})});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    EXPECT_EQ(children<AddTile>(view).size(), 1u);
    EXPECT_EQ(children<AddTile>(view)[0]->size(), QSize(56, 56));
    EXPECT_TRUE(children<AppTile>(view).empty());

    model->addApps({"mail"});
    settle();
    EXPECT_TRUE(children<AddTile>(view).empty());
    ASSERT_EQ(children<AppTile>(view).size(), 1u);
    EXPECT_EQ(children<AppTile>(view)[0]->app().id, "mail");

    // Without groups the separator and the add tile still show.
    model->replaceGroups({});
    settle();
    EXPECT_TRUE(children<GroupPill>(view).empty());
    EXPECT_EQ(children<AddTile>(view).size(), 1u);
}

TEST_F(BarViews, TheRunningDotSitsBetweenTheIconAndTheEdge) {
    start({group("Work", {"mail", "chat"})});
    workspace.launch("mail");
    settle();
    struct Case {
        DockEdge edge;
        // Where the dot is relative to the icon.
        bool (*placed)(const QRect& dot, const QRect& icon);
    };
    const Case cases[] = {
        {DockEdge::Bottom, [](const QRect& d, const QRect& i) { return d.top() > i.bottom(); }},
        {DockEdge::Left, [](const QRect& d, const QRect& i) { return d.right() < i.left(); }},
        {DockEdge::Right, [](const QRect& d, const QRect& i) { return d.left() > i.right(); }},
    };
    for (const Case& c : cases) {
        style->setEdge(c.edge);
        DockView view(*bar);
        for (AppTile* tile : children<AppTile>(view)) {
            ASSERT_NE(tile->dot(), nullptr);
            tile->layout()->activate();
            EXPECT_TRUE(c.placed(inView(*tile, *tile->dot()), inView(*tile, *tile->content())))
                << rawValue(c.edge).toStdString();
            EXPECT_EQ(tile->isOn(), tile->app().id == "mail");
        }
    }
    // The menu bar has no dot: an app that does not run is dimmed instead.
    style->setEdge(DockEdge::Top);
    MenuBarHalf apps(MenuBarHalf::Side::Apps, *bar);
    for (AppTile* tile : children<AppTile>(apps)) {
        EXPECT_EQ(tile->dot(), nullptr);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(tile->content()->graphicsEffect());
        EXPECT_EQ(effect != nullptr, tile->app().id == "chat");
        if (effect) {
            EXPECT_DOUBLE_EQ(effect->opacity(), 0.5);
        }
    }
}

TEST_F(BarViews, MenuBarHalvesKeepTheirContentOutOfTheNotch) {
    start({group("Work", {"mail"})});
    style->setEdge(DockEdge::Top);
    struct Case {
        qreal notchWidth;
        int towardsNotch;
    };
    // Half the notch, at most 12 points, on top of the 8-point margin.
    for (const Case c : {Case{0, 8}, Case{20, 18}, Case{200, 20}}) {
        style->setMenuBar({720 - c.notchWidth / 2, 720 + c.notchWidth / 2, 900, 30});
        MenuBarHalf groups(MenuBarHalf::Side::Groups, *bar);
        MenuBarHalf apps(MenuBarHalf::Side::Apps, *bar);
        EXPECT_EQ(groups.layout()->contentsMargins(), QMargins(8, 0, c.towardsNotch, 0));
        EXPECT_EQ(apps.layout()->contentsMargins(), QMargins(c.towardsNotch, 0, 8, 0));
        EXPECT_EQ(groups.height(), 30);
        EXPECT_EQ(children<GroupPill>(groups)[0]->size(), QSize(28, 24));
    }
}

TEST_F(BarViews, FoldedHalvesShowOnlyTheCurrentSymbol) {
    start({});
    style->setEdge(DockEdge::Top);
    style->setMenuBarFold(MenuBarFold::Always);
    MenuBarHalf groups(MenuBarHalf::Side::Groups, *bar);
    MenuBarHalf apps(MenuBarHalf::Side::Apps, *bar);
    const auto symbolName = [&] {
        const auto items = children<QWidget>(groups);
        return items.empty() ? QString() : items.back()->accessibleName();
    };
    EXPECT_TRUE(groups.isFolded());
    EXPECT_EQ(apps.sizeHint(), QSize(0, 0));
    EXPECT_GE(groups.width(), 24 + 2 * MenuBarHalf::kSideMargin);
    EXPECT_EQ(symbolName(), QStringLiteral("Corvane")) << "no group is active";

    model->addGroup(true, [] { return std::string("Work"); });
    settle();
    EXPECT_TRUE(children<GroupPill>(groups).empty());
    EXPECT_EQ(symbolName(), QStringLiteral("Work"));

    style->setMenuBarRevealed(true);
    settle();
    EXPECT_EQ(children<GroupPill>(groups).size(), 1u);
    EXPECT_EQ(children<AddTile>(apps).size(), 1u);
    EXPECT_GT(apps.width(), 0);
}

TEST_F(BarViews, ASwitchRepaintsThePillsInPlaceAndShowsEachGroupsOwnApps) {
    start({group("Work", {"mail"}), group("Personal", {"music"}), group("Play", {"chat"})});
    style->setEdge(DockEdge::Top);
    MenuBarHalf groups(MenuBarHalf::Side::Groups, *bar);
    MenuBarHalf apps(MenuBarHalf::Side::Apps, *bar);
    const auto pills = children<GroupPill>(groups);
    ASSERT_EQ(pills.size(), 3u);

    model->select(1);
    settle();
    EXPECT_EQ(children<GroupPill>(groups), pills) << "the same pills, not new ones";
    EXPECT_FALSE(pills[0]->isActive());
    EXPECT_TRUE(pills[1]->isActive());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(pills[1])->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(pills[0])->state().selected);
    ASSERT_EQ(children<AppTile>(apps).size(), 1u);
    AppTile* music = children<AppTile>(apps)[0];
    EXPECT_EQ(music->app().id, "music");
    EXPECT_FALSE(music->app().isRunning);

    // Each group's tiles are made once: coming back shows the same ones...
    model->select(0);
    settle();
    ASSERT_EQ(children<AppTile>(apps).size(), 1u);
    EXPECT_EQ(children<AppTile>(apps)[0]->app().id, "mail");
    model->select(1);
    settle();
    EXPECT_EQ(children<AppTile>(apps), std::vector{music});
    // ...until anything else changes: then every group's tiles show it.
    workspace.launch("music");
    workspace.launch("mail");
    settle();
    ASSERT_EQ(children<AppTile>(apps).size(), 1u);
    EXPECT_TRUE(children<AppTile>(apps)[0]->app().isRunning);
    model->select(0);
    settle();
    ASSERT_EQ(children<AppTile>(apps).size(), 1u);
    EXPECT_EQ(children<AppTile>(apps)[0]->app().id, "mail");
    EXPECT_TRUE(children<AppTile>(apps)[0]->app().isRunning);

    // Folded, the half shows the active group's symbol alone, so a switch changes it.
    style->setMenuBarFold(MenuBarFold::Always);
    settle();
    model->select(2);
    settle();
    const auto items = children<QWidget>(groups);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back()->accessibleName(), QStringLiteral("Play"));
}

// The edge bar over a white window and over a black one: the dimmest text on an
// inactive pill (its shortcut, white at 72%) reads on it (4.5:1), see-through (as where a
// compositor runs) or not.
TEST_F(BarViews, TheEdgeBarsTextReadsOverAWhiteOrABlackWindow) {
    start({group("Work", {"mail"}), group("Home")});
    style->setEdge(DockEdge::Bottom);
    for (const bool translucent : {true, false}) {
        DockView view(*bar);
        view.setTranslucent(translucent);
        view.resize(view.sizeHint());
        view.show();
        settle();
        const GroupPill* inactive = children<GroupPill>(view).back();
        ASSERT_FALSE(inactive->isActive());
        // Inside the pill, clear of its symbol and text: its fill over the bar.
        const QPoint ground = inactive->mapTo(&view, QPoint(2, inactive->height() / 2));
        for (const QColor window : {QColor(Qt::white), QColor(Qt::black)}) {
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(window);
            view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            const QColor under = image.pixelColor(ground);
            const QColor text =
                QColor::fromRgbF(0.72f + 0.28f * under.redF(), 0.72f + 0.28f * under.greenF(),
                                 0.72f + 0.28f * under.blueF());
            EXPECT_GE(contrast(text, under), 4.5) << (translucent ? "see-through" : "opaque")
                                                  << " over " << window.name().toStdString();
        }
    }
}

TEST_F(BarViews, AnEdgeBarLongerThanTheScreenScrollsWithinIt) {
    start({crowded(catalog, "Many", 31), group("Work", {"mail"})});
    qreal room = 1280;
    struct Case {
        DockEdge edge;
        qreal room;
    };
    for (const Case c :
         {Case{DockEdge::Bottom, 1280}, Case{DockEdge::Left, 720}, Case{DockEdge::Right, 400}}) {
        style->setEdge(c.edge);
        room = c.room;
        DockView view(*bar, [&room] { return room; });
        const bool vertical = isVertical(c.edge);
        EXPECT_LE(vertical ? view.height() : view.width(), c.room)
            << rawValue(c.edge).toStdString();
        // The pills fit, so only the apps scroll; the wheel brings the last one in.
        const auto scrollers = children<BarScroller>(view);
        ASSERT_EQ(scrollers.size(), 1u);
        BarScroller& apps = *scrollers[0];
        const auto tiles = children<AppTile>(view);
        ASSERT_EQ(tiles.size(), 31u);
        EXPECT_TRUE(shown(apps, *tiles.front()));
        EXPECT_FALSE(shown(apps, *tiles.back()));
        wheel(apps, 100);
        EXPECT_EQ(apps.offset(), apps.maximumOffset());
        EXPECT_TRUE(shown(apps, *tiles.back()));
        EXPECT_FALSE(shown(apps, *tiles.front()));
        wheel(apps, -1);
        EXPECT_EQ(apps.offset(), apps.maximumOffset() - 60);
    }

    // With room enough the bar keeps its natural length and nothing scrolls.
    style->setEdge(DockEdge::Bottom);
    room = 4000;
    DockView roomy(*bar, [&room] { return room; });
    EXPECT_TRUE(children<BarScroller>(roomy).empty());
    const int natural = roomy.width();
    EXPECT_GT(natural, 1280);

    // A smaller screen: the next rebuild fits it.
    room = 1024;
    roomy.requestRebuild();
    settle();
    EXPECT_LE(roomy.width(), 1024);
}

TEST_F(BarViews, AScrolledBarKeepsItsPlaceUntilTheGroupChanges) {
    std::vector<AppGroup> groups{crowded(catalog, "Many", 31)};
    for (int i = 2; i <= 30; ++i)
        groups.push_back(group("Group " + std::to_string(i), {"mail"}));
    start(groups);
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar, [] { return 1280.0; });
    EXPECT_LE(view.width(), 1280);
    auto scrollers = children<BarScroller>(view);
    ASSERT_EQ(scrollers.size(), 2u) << "thirty named pills and 31 apps: both sides scroll";

    // A rebuild for another reason (an app starting) leaves the apps where they were.
    BarScroller* apps = scrollers[1];
    wheel(*apps, 3);
    const int offset = apps->offset();
    EXPECT_GT(offset, 0);
    workspace.launch("app02");
    settle();
    scrollers = children<BarScroller>(view);
    ASSERT_EQ(scrollers.size(), 2u);
    EXPECT_EQ(scrollers[1]->offset(), offset);

    // Switching to a group far along brings its pill into view.
    model->select(model->groups()[29]);
    settle();
    const auto pills = children<GroupPill>(view);
    scrollers = children<BarScroller>(view);
    ASSERT_FALSE(scrollers.empty());
    EXPECT_TRUE(shown(*scrollers[0], *pills.back()));
    EXPECT_FALSE(shown(*scrollers[0], *pills.front()));
}

TEST_F(BarViews, ClicksAndAssistiveActionsSwitchGroupsAndOpenApps) {
    start({group("Work", {"mail"}), group("Personal", {"music"}), group("Play", {"chat"})});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    QTest::mouseClick(children<GroupPill>(view)[1], Qt::LeftButton);
    EXPECT_EQ(model->activeID(), model->groups()[1].id);
    settle();
    QTest::mouseClick(children<AppTile>(view).at(0)->content(), Qt::LeftButton);
    EXPECT_EQ(requested(Kind::Open), std::vector<std::string>{"music"});

    // Each item is one button to assistive technologies, the active pill selected, and
    // its default action is the click.
    const auto pills = children<GroupPill>(view);
    QAccessibleInterface* active = QAccessible::queryAccessibleInterface(pills[1]);
    QAccessibleInterface* play = QAccessible::queryAccessibleInterface(pills[2]);
    ASSERT_TRUE(active && play);
    EXPECT_EQ(play->role(), QAccessible::Button);
    EXPECT_EQ(play->text(QAccessible::Name), QStringLiteral("Play"));
    EXPECT_EQ(play->childCount(), 0);
    EXPECT_TRUE(active->state().selected);
    EXPECT_FALSE(play->state().selected);
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->activeID(), model->groups()[2].id);
}

TEST_F(BarViews, MenusCarryTheirExactTitles) {
    start({group("Work", {"mail", "chat"}), group("Personal", {"mail"})});
    style->setEdge(DockEdge::Bottom);
    DockView view(*bar);
    std::unique_ptr<QMenu> pillMenu(children<GroupPill>(view)[0]->makeMenu());
    QStringList titles;
    for (QAction* action : pillMenu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"Add Apps…", "Rename…", "New Group…", "-", "Delete “Work”…", "-",
                                   "Settings…", "Quit Corvane"}));
    const auto actions = pillMenu->actions();
    actions[actions.size() - 2]->trigger();
    settle();
    EXPECT_EQ(settingsShown, 1);
    actions.last()->trigger();
    settle();
    EXPECT_EQ(quits, 1);

    std::unique_ptr<QMenu> tileMenu(children<AppTile>(view)[0]->makeMenu());
    ASSERT_EQ(tileMenu->actions().size(), 1);
    EXPECT_EQ(tileMenu->actions()[0]->text(), QStringLiteral("Remove from Work"));
    tileMenu->actions()[0]->trigger();
    EXPECT_EQ(model->groups()[0].bundleIDs, std::vector<std::string>{"chat"});
    EXPECT_EQ(model->groups()[1].bundleIDs, std::vector<std::string>{"mail"});
}

} // namespace
} // namespace corvane
