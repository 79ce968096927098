#include "bar/DockPanel.h"

#include "BarFixture.h"
#include "bar/BarScroller.h"
#include "bar/DockPlacement.h"
#include "bar/DockView.h"
#include "bar/MenuBarHalf.h"
#include "bar/TapTarget.h"
#include "platform/fake/FakePanelWindows.h"

#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace corvane {
namespace {

class DockPanels : public BarFixture {
protected:
    // A panel whose placement callback records every size it is asked about and puts the
    // panel at `at`.
    std::unique_ptr<DockPanel> makePanel(BarRootView* view, QPointF at = {100, 50}) {
        return std::make_unique<DockPanel>(
            view, PanelWindows::Level::Floating,
            [this, at](const QSizeF& size) {
                placed.push_back(size);
                return at;
            },
            windows, screens);
    }

    // A shown bottom bar with one group, with or without a compositor.
    std::unique_ptr<DockPanel> showBottomBar(bool translucent) {
        start({group("Work")});
        style->setEdge(DockEdge::Bottom);
        windows.translucent = translucent;
        auto panel = makePanel(new DockView(*bar));
        panel->orderFrontRegardless();
        settle();
        return panel;
    }

    FakePanelWindows windows;
    std::vector<QSizeF> placed;
};

TEST_F(DockPanels, ReplacesOnceAfterTheLayoutPassWhenItsContentGrows) {
    auto panel = showBottomBar(true);
    const QSizeF before = panel->frame().size();
    EXPECT_EQ(panel->frame(), QRectF(QPointF(100, 50), before));
    placed.clear();

    model->addGroup(false, [] { return std::string("Reading"); });
    model->addGroup(false, [] { return std::string("Music"); });
    EXPECT_TRUE(placed.empty()) << "never inside the change itself";
    settle();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_GT(placed[0].width(), before.width());
    EXPECT_EQ(panel->frame().size(), placed[0]);
    EXPECT_EQ(panel->size(), placed[0].toSize());

    // A change that keeps the size keeps the frame.
    placed.clear();
    model->rename(model->groups()[0], "Play");
    settle();
    EXPECT_EQ(panel->frame().size(), placed.empty() ? panel->frame().size() : placed.back());
    EXPECT_EQ(panel->frame().topLeft(), QPointF(100, 50));
}

// The panels are never active, and still every pill and tile shows its tooltip when the
// pointer rests on it, at the top and on every edge; a press (a click or a drag) hides it.
TEST_F(DockPanels, EveryItemShowsItsTooltipThoughThePanelIsNeverActive) {
    start({group("Work", {"mail", "chat"}), group("Home")});
    workspace.launch("mail");
    // The pointer comes to rest on the item, as a hand moves it there.
    const auto hover = [](QWidget* item) {
        QTest::mouseMove(item, item->rect().center() - QPoint(1, 1));
        QTest::mouseMove(item, item->rect().center());
        return QTest::qWaitFor(
            [&] { return QToolTip::isVisible() && QToolTip::text() == item->toolTip(); });
    };
    // Pills, app icons and the add tile: whatever answers a click.
    const auto items = [](const QWidget& view) { return children<TapTarget>(view); };
    for (const DockEdge edge : {DockEdge::Top, DockEdge::Bottom, DockEdge::Left, DockEdge::Right}) {
        style->setEdge(edge);
        std::vector<std::unique_ptr<DockPanel>> panels;
        if (edge == DockEdge::Top) {
            panels.push_back(makePanel(new MenuBarHalf(MenuBarHalf::Side::Groups, *bar)));
            panels.push_back(
                makePanel(new MenuBarHalf(MenuBarHalf::Side::Apps, *bar), QPointF(400, 50)));
        } else {
            panels.push_back(makePanel(new DockView(*bar)));
        }
        std::size_t hovered = 0;
        for (const auto& panel : panels) {
            panel->orderFrontRegardless();
            settle();
            ASSERT_FALSE(panel->isActiveWindow());
            for (TapTarget* item : items(*panel)) {
                ASSERT_FALSE(item->toolTip().isEmpty());
                EXPECT_TRUE(hover(item))
                    << rawValue(edge).toStdString() << ": " << item->toolTip().toStdString();
                ++hovered;
            }
        }
        EXPECT_EQ(hovered, 4u) << "two pills and two apps";
        TapTarget* last = items(*panels.back()).back();
        QTest::mousePress(last, Qt::LeftButton, {}, last->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QTest::mouseRelease(last, Qt::LeftButton, {}, last->rect().center());
    }
}

// More apps and groups than half a screen holds: each half scrolls its items within its
// half of the screen, and the two neither overlap nor leave it.
TEST_F(DockPanels, CrowdedTopHalvesScrollInsideTheScreenWithoutOverlapping) {
    std::vector<std::string> many;
    for (int i = 1; i <= 31; ++i) {
        many.push_back("app" + std::to_string(i));
        catalog.install(many.back(), QString::fromStdString(many.back()));
    }
    std::vector<AppGroup> groups{group("Many", many)};
    for (int i = 1; i < 40; ++i)
        groups.push_back(group("Group " + std::to_string(i)));
    // A 1280-point screen under a 32-point top panel: 26-point icons.
    screens.setScreens({ScreenInfo{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 768)}});
    start(groups);
    for (const std::string& id : many)
        workspace.launch(id);
    style->setEdge(DockEdge::Top);
    style->setMenuBarFold(MenuBarFold::Never);
    const auto half = [this](MenuBarHalf::Side side) {
        const bool left = side == MenuBarHalf::Side::Groups;
        return std::make_unique<DockPanel>(
            new MenuBarHalf(side, *bar,
                            [this, left] {
                                return left ? DockPlacement::groupsHalfRoom(screens)
                                            : DockPlacement::appsHalfRoom(screens);
                            }),
            PanelWindows::Level::MenuBar,
            [this, left](const QSizeF& size) {
                return left ? DockPlacement::groupsHalf(screens, size)
                            : DockPlacement::appsHalf(screens, size);
            },
            windows, screens);
    };
    const auto groupsHalf = half(MenuBarHalf::Side::Groups);
    const auto appsHalf = half(MenuBarHalf::Side::Apps);
    groupsHalf->orderFrontRegardless();
    appsHalf->orderFrontRegardless();
    settle();

    const QRectF screen = screens.screens().front().frame;
    const QRectF left = groupsHalf->frame(), right = appsHalf->frame();
    EXPECT_GE(left.left(), screen.left());
    EXPECT_LE(left.right(), right.left());
    EXPECT_LE(right.right(), screen.right());
    EXPECT_GT(right.width(), screen.width() / 3) << "the room is used";
    for (const DockPanel* panel : {groupsHalf.get(), appsHalf.get()}) {
        const auto scrollers = children<BarScroller>(*panel);
        ASSERT_EQ(scrollers.size(), 1u);
        BarScroller& items = *scrollers.front();
        QWheelEvent wheel(QPointF(5, 5), items.mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120 * 100), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&items, &wheel);
        EXPECT_EQ(items.offset(), items.maximumOffset());
        EXPECT_GT(items.maximumOffset(), 0);
    }
}

TEST_F(DockPanels, AnEmptyHalfGetsAZeroSizeFrameAndNoWindow) {
    start({group("Work", {"mail"})});
    style->setEdge(DockEdge::Top);
    style->setMenuBarFold(MenuBarFold::Always);
    auto panel = makePanel(new MenuBarHalf(MenuBarHalf::Side::Apps, *bar));
    panel->orderFrontRegardless();
    EXPECT_EQ(panel->frame(), QRectF(100, 50, 0, 0));
    EXPECT_TRUE(panel->isPanelVisible());
    EXPECT_TRUE(panel->isHidden()) << "a window system has no empty windows";

    style->setMenuBarRevealed(true);
    settle();
    EXPECT_GT(panel->frame().width(), 0);
    EXPECT_FALSE(panel->isHidden());

    panel->orderOut();
    EXPECT_FALSE(panel->isPanelVisible());
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(DockPanels, WithoutACompositorThePanelIsCutToTheBarsShape) {
    auto panel = showBottomBar(false);
    const QRegion shape = panel->mask();
    ASSERT_FALSE(shape.isEmpty());
    // The clear border and the rounded corners are outside; the bar's middle is in.
    const int margin = DockView::kOuterMargin;
    EXPECT_FALSE(shape.contains(QPoint(margin / 2, panel->height() / 2)));
    EXPECT_FALSE(shape.contains(QPoint(margin + 1, margin + 1)));
    EXPECT_TRUE(shape.contains(panel->rect().center()));
    EXPECT_FALSE(panel->hostingView().rootView().isTranslucent());
}

TEST_F(DockPanels, ACompositorComingAndGoingRemakesTheWindow) {
    auto panel = showBottomBar(false);
    ASSERT_FALSE(panel->mask().isEmpty());

    windows.setTranslucent(true);
    settle();
    EXPECT_TRUE(panel->isTranslucent());
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel->mask().isEmpty()) << "see-through corners need no cutting";
    EXPECT_TRUE(panel->hostingView().rootView().isTranslucent());
    EXPECT_FALSE(panel->isHidden());
    ASSERT_EQ(windows.prepared.size(), 2u) << "the new window is made a panel again";
    EXPECT_EQ(windows.prepared[1].panel, panel.get());

    windows.setTranslucent(false);
    settle();
    EXPECT_FALSE(panel->mask().isEmpty());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(windows.prepared.size(), 3u);

    // A hidden panel stays hidden through the change.
    panel->orderOut();
    windows.setTranslucent(true);
    settle();
    EXPECT_TRUE(panel->isHidden());
}

} // namespace
} // namespace corvane
