#include "AppDelegateFixture.h"
#include "bar/DockPanel.h"
#include "bar/MenuBarHover.h"

#include <QCoreApplication>

namespace corvane {
namespace {

class AppDelegatePanels : public AppDelegateFixture {
protected:
    AppDelegate& launch(const QString& edge) {
        preferences.setObject("dockEdge", edge);
        makeDelegate(std::vector<AppGroup>{{Uuid::random(), "Work", {}, std::nullopt}})
            .applicationDidFinishLaunching();
        settle();
        return *delegate;
    }
    // The shell reacts to a change as a task of its own; the panels re-place after the
    // layout pass that resized them.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            scheduler.runDue();
            QCoreApplication::sendPostedEvents();
        }
    }
    std::vector<bool> shown() const {
        return {delegate->panel() && delegate->panel()->isPanelVisible(),
                delegate->groupsHalf()->isPanelVisible(), delegate->appsHalf()->isPanelVisible()};
    }
};

TEST_F(AppDelegatePanels, EitherTheEdgeBarOrTheHalvesAreShownNeverBoth) {
    AppDelegate& app = launch(QStringLiteral("top"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(app.panel(), nullptr) << "the edge bar is made when the bar first goes to an edge";
    // The halves hang from the top edge and meet at the centre of a screen without notch.
    EXPECT_EQ(app.groupsHalf()->frame().right(), 720);
    EXPECT_EQ(app.appsHalf()->frame().left(), 720);
    EXPECT_EQ(app.groupsHalf()->frame().top() + app.groupsHalf()->frame().height(), 900);

    app.style().setEdge(DockEdge::Bottom);
    settle();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    const QRectF bar = app.panel()->frame();
    EXPECT_EQ(bar.center().x(), 720);
    EXPECT_EQ(bar.top(), 0) << "flush with the bottom of the visible area";

    app.style().setBarHidden(true);
    settle();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));

    // Every panel was made a panel once, before it was first shown.
    ASSERT_EQ(panels.prepared.size(), 3u);
    EXPECT_EQ(panels.prepared[0].level, PanelWindows::Level::MenuBar);
    EXPECT_EQ(panels.prepared[1].level, PanelWindows::Level::MenuBar);
    EXPECT_EQ(panels.prepared[2].level, PanelWindows::Level::Floating);
}

TEST_F(AppDelegatePanels, TheEdgeBarStaysCentredAsItGrowsAndWhenTheScreensChange) {
    AppDelegate& app = launch(QStringLiteral("left"));
    const QRectF before = app.panel()->frame();
    EXPECT_EQ(before.left(), 0);
    EXPECT_EQ(before.center().y(), 876 / 2.0);

    app.model().addGroup(false, [] { return std::string("Reading"); });
    settle();
    const QRectF grown = app.panel()->frame();
    EXPECT_GT(grown.height(), before.height());
    EXPECT_EQ(grown.center().y(), 876 / 2.0);

    screens.setScreens({ScreenInfo{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1048), 0, {}, {}}});
    settle();
    EXPECT_EQ(app.panel()->frame().center().y(), 1048 / 2.0);
}

TEST_F(AppDelegatePanels, TheHoverRevealRunsOnlyWhileTheHalvesFold) {
    preferences.setObject("menuBarFold", QStringLiteral("always"));
    AppDelegate& app = launch(QStringLiteral("top"));
    EXPECT_TRUE(app.menuBarHover()->isWatching());
    // Folded, the apps half has nothing to show and takes no room.
    EXPECT_EQ(app.appsHalf()->frame().size(), QSizeF(0, 0));

    app.style().setEdge(DockEdge::Left);
    settle();
    EXPECT_FALSE(app.menuBarHover()->isWatching());
}

} // namespace
} // namespace corvane
