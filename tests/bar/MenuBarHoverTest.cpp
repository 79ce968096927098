#include "bar/MenuBarHover.h"

#include "bar/DockStyle.h"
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
        hover =
            std::make_unique<MenuBarHover>(*style, screens, scheduler, [this] { return panels; });
        hover->update();
    }

    void pointAt(qreal x, qreal y) { screens.setPointerLocation({x, y}); }

    FakeScreenService screens;
    MemoryPreferencesStore preferences;
    ManualScheduler scheduler;
    std::unique_ptr<DockStyle> style;
    // The two folded halves: the groups half left of the centre, the apps half right.
    std::vector<QRectF> panels{QRectF(690, 876, 30, 24), QRectF(720, 876, 30, 24)};
    std::unique_ptr<MenuBarHover> hover;
};

TEST_F(MenuBarHoverTest, UnfoldsWithinOneTickAndFoldsNearlyHalfASecondAfterLeaving) {
    pointAt(700, 900); // the top row counts
    scheduler.advance(80ms);
    EXPECT_TRUE(style->menuBarRevealed());

    pointAt(700, 871); // 5 points below the menu bar: still on the unfolded bar
    scheduler.advance(1s);
    EXPECT_TRUE(style->menuBarRevealed());

    pointAt(700, 869);       // 7 points below: gone
    scheduler.advance(40ms); // ticks fall at multiples of 80 ms: this one sees it outside
    scheduler.advance(399ms);
    EXPECT_TRUE(style->menuBarRevealed());
    scheduler.advance(1ms); // the tick 0.4 s after the first one outside
    EXPECT_FALSE(style->menuBarRevealed());
}

TEST_F(MenuBarHoverTest, ComingBackInTimeCancelsTheFold) {
    pointAt(740, 890);
    scheduler.advance(80ms);
    pointAt(740, 500);
    scheduler.advance(300ms);
    pointAt(749, 880);
    scheduler.advance(80ms);
    pointAt(740, 500);
    scheduler.advance(300ms);
    EXPECT_TRUE(style->menuBarRevealed());

    pointAt(751, 890); // beside the panels
    scheduler.advance(2s);
    EXPECT_FALSE(style->menuBarRevealed());
}

TEST_F(MenuBarHoverTest, PollsOnlyWhileFoldingApplies) {
    EXPECT_TRUE(hover->isPolling());
    pointAt(700, 890);
    scheduler.advance(80ms);
    ASSERT_TRUE(style->menuBarRevealed());

    style->setMenuBarFold(MenuBarFold::Never);
    hover->update();
    EXPECT_FALSE(hover->isPolling());
    EXPECT_FALSE(style->menuBarRevealed()) << "folded at once";

    // Folding only with a notch, on a screen without one: nothing to poll for.
    style->setMenuBarFold(MenuBarFold::WithNotch);
    hover->update();
    EXPECT_FALSE(hover->isPolling());
}

} // namespace
} // namespace corvane
