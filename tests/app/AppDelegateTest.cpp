/*
 * Tests what the launched shell does with the Alt+digit shortcuts, the menu bar measurement, the
 * onboarding and the window icons. The shortcut tests launch with groups A, B and C, press keys
 * through the fake hot key service and read back the active group, the registered ids or the
 * logged errors. Style changes reach the registrations only in scheduler.runDue(), so a test runs
 * it between the change and the check.
 */
#include "AppDelegateFixture.h"
#include "bar/DockPanel.h"
#include "onboarding/OnboardingWindow.h"
#include "settings/SettingsWindow.h"

namespace corvane {
namespace {

// Relies on Qt's digit keys being consecutive: alt(2) is Key_0 + 2, which is Key_2. `digit` must
// be 0 to 9.
KeyChord alt(int digit) {
    return {Qt::Key(Qt::Key_0 + digit), Qt::AltModifier};
}

class AppDelegateShortcuts : public AppDelegateFixture {
protected:
    AppDelegate& launch() {
        const std::vector<AppGroup> groups{{Uuid::random(), "A", {}, std::nullopt},
                                           {Uuid::random(), "B", {}, std::nullopt},
                                           {Uuid::random(), "C", {}, std::nullopt}};
        makeDelegate(groups).applicationDidFinishLaunching();
        return *delegate;
    }
    std::string activeName() { return delegate->model().activeGroup().value().name; }
    std::vector<QString> errors() {
        std::vector<QString> messages;
        for (const auto& entry : log.entries)
            if (entry.level == SystemLog::Level::Error)
                messages.push_back(entry.message);
        return messages;
    }
};

TEST_F(AppDelegateShortcuts, AltDigitsSelectGroupsByTheirPositionAtPressTime) {
    auto& app = launch();
    EXPECT_EQ(hotKeys.grabbed().size(), 9u);
    EXPECT_EQ(app.hotKeys().ids(), (std::vector<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    ASSERT_TRUE(hotKeys.press(alt(2)));
    EXPECT_EQ(activeName(), "B");
    // C moves to the front, so Alt+1 now picks C although A was first when the shortcut was
    // registered.
    app.model().moveGroup(app.model().groups()[2].id, app.model().groups()[0].id);
    hotKeys.press(alt(1));
    EXPECT_EQ(activeName(), "C");
    hotKeys.press(alt(9)); // no ninth group
    EXPECT_EQ(activeName(), "C");
    EXPECT_TRUE(errors().empty());
}

TEST_F(AppDelegateShortcuts, ATakenShortcutIsLoggedAndTheOthersStillWork) {
    // Has to come before launch(), which registers the shortcuts.
    hotKeys.takenByOthers.push_back(alt(2));
    auto& app = launch();
    EXPECT_EQ(errors(),
              std::vector<QString>{"Corvane: Alt+2 is taken by another app; shortcut disabled"});
    // A failed registration uses up no id.
    EXPECT_EQ(app.hotKeys().ids(), (std::vector<quint32>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(hotKeys.press(alt(2)));
    // With eight ids for nine digits, id and digit no longer match one to one, yet Alt+3 must
    // still pick the third group.
    hotKeys.press(alt(3));
    EXPECT_EQ(activeName(), "C");
}

TEST_F(AppDelegateShortcuts, FollowsTheShortcutSwitchAndReRegistersOnBarChanges) {
    auto& app = launch();
    app.style().setOptionShortcuts(false);
    EXPECT_EQ(hotKeys.grabbed().size(), 9u) << "the shell reacts in a task of its own";
    scheduler.runDue();
    EXPECT_TRUE(hotKeys.grabbed().empty());
    EXPECT_TRUE(app.hotKeys().ids().empty());

    app.style().setOptionShortcuts(true);
    scheduler.runDue();
    EXPECT_EQ(app.hotKeys().ids().front(), 1u);

    // Conflicts are tried again whenever the shortcuts are re-applied.
    hotKeys.takenByOthers.push_back(alt(4));
    app.style().setEdge(DockEdge::Bottom);
    scheduler.runDue();
    EXPECT_EQ(app.hotKeys().ids().size(), 8u);
    EXPECT_EQ(errors().size(), 1u);

    // Choices the shell does not follow leave the registrations alone.
    const auto before = hotKeys.grabbed();
    app.style().setCompact(true);
    scheduler.runDue();
    // Another registration pass would leave the same grabs but log the Alt+4 conflict a second
    // time, so the count of 1 is what shows that none ran.
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(hotKeys.grabbed(), before);
}

TEST_F(AppDelegateShortcuts, MeasuresTheMenuBarAgainWhenTheScreensChange) {
    auto& app = launch();
    EXPECT_EQ(app.style().menuBar().height, 24);
    // No runDue() is needed here, unlike for the shortcuts. The expected bar height is the full
    // height less the visible one, 1080 - 1048 = 32, and both 960s are the middle, 1920 / 2.
    screens.setScreens({ScreenInfo{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1048), 0, {}, {}}});
    EXPECT_EQ(app.style().menuBar(), (MenuBar::Geometry{960, 960, 1080, 32}));
}

using AppDelegateLaunch = AppDelegateFixture;

TEST_F(AppDelegateLaunch, TheOnboardingOpensOnTheFirstRunAndWhenTheSettingsAskForIt) {
    makeDelegate(std::nullopt).applicationDidFinishLaunching();
    const QWidget* first = delegate->onboarding().window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(delegate->groupsHalf()->isPanelVisible()) << "the bar still comes up behind it";

    // The old delegate goes first; makeDelegate() would otherwise construct the new one while the
    // old one still exists. The preferences stay, as they would between two runs.
    delegate.reset();
    makeDelegate(std::vector<AppGroup>{{Uuid::random(), "A", {}, std::nullopt}})
        .applicationDidFinishLaunching();
    EXPECT_EQ(delegate->onboarding().window(), nullptr) << "a later run starts without it";
    ASSERT_TRUE(delegate->settings().onShowOnboarding);
    delegate->settings().onShowOnboarding();
    ASSERT_NE(delegate->onboarding().window(), nullptr);
    EXPECT_TRUE(delegate->onboarding().window()->isVisible());
}

// Drawing the icon and handing it to the X server costs each window that carries it, and
// only windows with a title bar show it.
TEST_F(AppDelegateLaunch, OnlyCorvanesTitledWindowsCarryItsIcon) {
    // Launched as a first run so that the onboarding window exists to be checked beside the
    // settings window.
    makeDelegate(std::nullopt).applicationDidFinishLaunching();
    delegate->settings().show();
    for (const QWidget* titled : {delegate->onboarding().window(), delegate->settings().window()}) {
        ASSERT_NE(titled, nullptr);
        EXPECT_FALSE(titled->windowIcon().isNull()) << titled->windowTitle().toStdString();
    }
    for (const QWidget* panel : {static_cast<QWidget*>(delegate->groupsHalf()),
                                 static_cast<QWidget*>(delegate->appsHalf())})
        EXPECT_TRUE(panel->windowIcon().isNull());
}

} // namespace
} // namespace corvane
