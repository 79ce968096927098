#include "bar/MenuBarHover.h"

#include "bar/DockStyle.h"
#include "platform/fake/FakePointerMotion.h"
#include "platform/fake/FakeScreenService.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// The default fake screen: 1440 × 900 with a 24-point menu bar (y 876 to 900) and no
// notch, so the hover zone is the panels' span; the halves fold always.
class MenuBarHoverTest : public testing::Test {
protected:
    MenuBarHoverTest() {
        preferences.setObject("menuBarFold", QStringLiteral("always"));
        style = std::make_unique<DockStyle>(preferences, screens, false);
        hover = std::make_unique<MenuBarHover>(*style, screens, motion, scheduler,
                                               [this] { return panels; });
        hover->update();
    }

    void pointAt(qreal x, qreal y) { motion.moveTo({x, y}); }

    FakeScreenService screens;
    FakePointerMotion motion{screens};
    MemoryPreferencesStore preferences;
    ManualScheduler scheduler;
    std::unique_ptr<DockStyle> style;
    // The two folded halves: the groups half left of the centre, the apps half right.
    std::vector<QRectF> panels{QRectF(690, 876, 30, 24), QRectF(720, 876, 30, 24)};
    std::unique_ptr<MenuBarHover> hover;
};

TEST_F(MenuBarHoverTest, UnfoldsAtOnceAndFoldsHalfASecondAfterLeaving) {
    pointAt(700, 900); // the top row counts
    EXPECT_TRUE(style->menuBarRevealed());

    pointAt(700, 871); // 5 points below the menu bar: still on the unfolded bar
    scheduler.advance(1s);
    EXPECT_TRUE(style->menuBarRevealed());

    pointAt(700, 869); // 7 points below: gone
    pointAt(650, 700); // moving on away starts no second timer
    scheduler.advance(399ms);
    EXPECT_TRUE(style->menuBarRevealed());
    scheduler.advance(1ms);
    EXPECT_FALSE(style->menuBarRevealed());
}

TEST_F(MenuBarHoverTest, ComingBackInTimeCancelsTheFold) {
    pointAt(740, 890);
    pointAt(740, 500);
    scheduler.advance(300ms);
    pointAt(749, 880);
    pointAt(740, 500);
    scheduler.advance(300ms); // 0.6 s after first leaving, 0.3 s after the second time
    EXPECT_TRUE(style->menuBarRevealed());

    pointAt(751, 890); // beside the panels
    scheduler.advance(2s);
    EXPECT_FALSE(style->menuBarRevealed());
}

TEST_F(MenuBarHoverTest, FollowsThePointerOnlyWhileFoldingApplies) {
    EXPECT_TRUE(hover->isWatching());
    pointAt(700, 890);
    ASSERT_TRUE(style->menuBarRevealed());
    pointAt(700, 500);
    scheduler.advance(400ms);
    ASSERT_FALSE(style->menuBarRevealed());
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a resting pointer leaves nothing to run";

    style->setMenuBarFold(MenuBarFold::Never);
    hover->update();
    EXPECT_FALSE(hover->isWatching());
    pointAt(700, 890);
    EXPECT_FALSE(style->menuBarRevealed()) << "not folding: nothing to reveal";

    // Folding comes back while the pointer already rests on the bar.
    style->setMenuBarFold(MenuBarFold::Always);
    hover->update();
    EXPECT_TRUE(style->menuBarRevealed());

    // Turned off while unfolded: folded at once, and the pending fold is forgotten.
    pointAt(700, 500);
    style->setMenuBarFold(MenuBarFold::Never);
    hover->update();
    EXPECT_FALSE(style->menuBarRevealed());
    style->setMenuBarFold(MenuBarFold::Always);
    pointAt(700, 890);
    hover->update();
    scheduler.advance(1s);
    EXPECT_TRUE(style->menuBarRevealed());

    // Folding only with a notch, on a screen without one: nothing to follow.
    style->setMenuBarFold(MenuBarFold::WithNotch);
    hover->update();
    EXPECT_FALSE(hover->isWatching());
}

} // namespace
} // namespace corvane
