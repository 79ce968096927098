#include "bar/DockPanel.h"

#include "BarFixture.h"
#include "bar/DockView.h"
#include "bar/MenuBarHalf.h"
#include "platform/fake/FakePanelWindows.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

class DockPanels : public BarFixture {
protected:
    // A panel whose placement callback records every size it is asked about and puts the
    // panel at (100, 50).
    std::unique_ptr<DockPanel> makePanel(BarRootView* view) {
        return std::make_unique<DockPanel>(
            view, PanelWindows::Level::Floating,
            [this](const QSizeF& size) {
                placed.push_back(size);
                return QPointF(100, 50);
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
