#include "SessionUnderTest.h"
#include "analytics/Analytics.h"
#include "core/AppGroup.h"
#include "core/Uuid.h"
#include "model/DockModel.h"
#include "platform/bridge/BridgedAccessibility.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"

#include <algorithm>
#include <random>

namespace corvane::bridge {
namespace {

// Switches on a real desktop with real time (whichever desktop's session this test is
// built for): the model, the bridged workspace and the test client under five app IDs, in
// three groups:
//   A: alpha (2 windows), beta     B: gamma (2 windows), delta     C: epsilon
class Switching : public SessionUnderTest {
protected:
    void SetUp() override {
        SessionUnderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addApp(QStringLiteral("corvane-test-gamma"), 2);
        addApp(QStringLiteral("corvane-test-delta"), 1);
        addApp(QStringLiteral("corvane-test-epsilon"), 1);
        const char* const ids[] = {"11111111-1111-4111-8111-111111111111",
                                   "22222222-2222-4222-8222-222222222222",
                                   "33333333-3333-4333-8333-333333333333"};
        const std::vector<AppGroup> groups{
            {*Uuid::parse(ids[0]), "A", {"corvane-test-alpha", "corvane-test-beta"}, std::nullopt},
            {*Uuid::parse(ids[1]), "B", {"corvane-test-gamma", "corvane-test-delta"}, std::nullopt},
            {*Uuid::parse(ids[2]), "C", {"corvane-test-epsilon"}, std::nullopt},
        };
        m_preferences.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
        m_analytics = std::make_unique<Analytics>(m_preferences, m_scheduler, AnalyticsSettings{});
    }

    void TearDown() override {
        m_model.reset();
        m_accessibility.reset();
        SessionUnderTest::TearDown();
    }

    // Every client, and a workspace and model that see all their windows.
    void startAll() {
        for (const auto& [id, windows] : kApps)
            ASSERT_NE(spawn(QString::fromStdString(id), windows), 0);
        startModel();
        ASSERT_TRUE(waitFor([&] { return windowCount() == 7; })) << windowCount();
    }

    void startModel() {
        start();
        m_accessibility = std::make_unique<BridgedAccessibility>(*m_workspace);
        m_model = std::make_unique<DockModel>(
            DockModel::Services{*m_workspace, *m_catalog, *m_accessibility, m_preferences,
                                m_scheduler, m_log, *m_analytics, "corvane"});
        m_model->finishInterruptedSwitch();
    }

    std::size_t windowCount() {
        std::size_t count = 0;
        for (const auto& [id, windows] : kApps)
            count += windowsOf(id).size();
        return count;
    }

    // Exactly the group's windows on screen (but `userMinimised`), every other minimised,
    // and none lost.
    bool exactlyGroupShown(int group, const QString& userMinimised = {}) {
        if (windowCount() != 7)
            return false;
        for (const auto& [id, windows] : kApps) {
            const bool member = groupOf(id) == group;
            for (const BridgeWindow& window : windowsOf(id))
                if (window.minimised == (member && window.id != userMinimised))
                    return false;
        }
        return true;
    }

    static int groupOf(const std::string& id) {
        if (id == "corvane-test-alpha" || id == "corvane-test-beta")
            return 0;
        if (id == "corvane-test-gamma" || id == "corvane-test-delta")
            return 1;
        return 2;
    }

    std::string describe() {
        std::string text;
        for (const auto& [id, windows] : kApps)
            for (const BridgeWindow& window : windowsOf(id))
                text += "\n  " + id + (window.minimised ? " minimised" : " on screen");
        return text;
    }

    // `rounds` times: `interrupt` (false where this desktop's session cannot `what`), then a switch
    // away from the first group, seen through once it can be (within `withinMs`), then one
    // back to it that brings every window of the first group back.
    void switchThroughInterruptions(int rounds, int withinMs, const char* what,
                                    const std::function<bool()>& interrupt) {
        startAll();
        m_model->select(0);
        ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0); }));
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            if (!interrupt())
                GTEST_SKIP() << "this desktop's session cannot " << what;
            const int group = 1 + round % 2;
            m_model->select(group);
            ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(group); }, withinMs)) << describe();
            m_model->select(0);
            ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0); })) << describe();
        }
    }

    void pause(int milliseconds) {
        waitFor([] { return false; }, milliseconds);
    }

    const std::vector<std::pair<std::string, int>> kApps{{"corvane-test-alpha", 2},
                                                         {"corvane-test-beta", 1},
                                                         {"corvane-test-gamma", 2},
                                                         {"corvane-test-delta", 1},
                                                         {"corvane-test-epsilon", 1}};
    MemoryPreferencesStore m_preferences;
    RecordingSystemLog m_log;
    std::unique_ptr<Analytics> m_analytics;
    std::unique_ptr<BridgedAccessibility> m_accessibility;
    std::unique_ptr<DockModel> m_model;
};

// A thousand switches 0 to 60 ms apart, many landing on the minimises and restores of the
// one before: once the user stops, exactly the last group is on screen, and no window is
// lost.
TEST_F(Switching, AThousandRandomSwitchesEndWithExactlyTheLastGroupOnScreen) {
    startAll();
    std::mt19937 random(20261218);
    int last = 0;
    for (int i = 0; i < 1000; ++i) {
        last = static_cast<int>(random() % 3);
        m_model->select(last);
        pause(static_cast<int>(random() % 61));
    }
    EXPECT_TRUE(waitFor([&] { return exactlyGroupShown(last); }, 5000))
        << "last group " << last << describe();
}

TEST_F(Switching, AWindowTheUserMinimisedStaysMinimised) {
    startAll();
    m_model->select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0); }));
    const QString mine = windowsOf("corvane-test-alpha").back().id;
    userMinimise(mine);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0, mine); }));
    m_model->select(1);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(1); }));
    m_model->select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0, mine); }));
    pause(300);
    EXPECT_TRUE(exactlyGroupShown(0, mine));
}

// Of an application's two windows, the one the user had in front comes back in front.
TEST_F(Switching, TheWindowTheUserLeftInFrontComesBackInFront) {
    startAll();
    m_model->select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0); }));
    const auto inFront = [&](const QString& window) {
        const auto front = m_workspace->frontWindow();
        return front && front->window == window;
    };
    // A calm user: each switch is over before the next step.
    const auto shown = [&](int group) {
        return waitFor([&] { return exactlyGroupShown(group) && !m_model->isSwitching(); });
    };
    for (const BridgeWindow& window : windowsOf("corvane-test-alpha")) {
        SCOPED_TRACE(window.title.toStdString());
        ASSERT_TRUE(shown(0)) << describe();
        m_bridge->activate(window.id); // as a click of the user's would
        ASSERT_TRUE(waitFor([&] { return inFront(window.id); }));
        m_model->select(1);
        ASSERT_TRUE(shown(1)) << describe();
        m_model->select(0);
        ASSERT_TRUE(shown(0)) << describe();
        EXPECT_TRUE(waitFor([&] { return inFront(window.id); }));
    }
}

// Corvane dies in the middle of a switch: the next start finishes it, and every window it
// had minimised comes back with its group.
TEST_F(Switching, AStartAfterACrashMidSwitchFinishesItAndLosesNothing) {
    startAll();
    m_model->select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0); }));
    m_model->select(1);
    // Some of A's windows are down, some not yet.
    ASSERT_TRUE(waitFor([&] {
        const auto alpha = windowsOf("corvane-test-alpha");
        return std::any_of(alpha.begin(), alpha.end(), [](const auto& w) { return w.minimised; });
    }));
    m_model.reset();
    crash();

    startModel();
    EXPECT_TRUE(waitFor([&] { return exactlyGroupShown(1); }));
    m_model->select(0);
    EXPECT_TRUE(waitFor([&] { return exactlyGroupShown(0); }));
    m_model->select(2);
    EXPECT_TRUE(waitFor([&] { return exactlyGroupShown(2); }));
}

// Corvane's helper inside the compositor goes away in the middle of a switch, and comes
// back (Corvane loads KWin's script again; the user turns GNOME's extension on again).
// Twenty times over.
TEST_F(Switching, AHelperTakenAwayMidSwitchLosesNoWindow) {
    switchThroughInterruptions(20, 8000, "take Corvane's helper away",
                               [&] { return takeHelperAway(); });
}

// The compositor stops for five seconds just as a switch begins. Three times;
// CORVANE_STALL_ROUNDS=20 makes it that many.
TEST_F(Switching, ACompositorStalledMidSwitchLosesNoWindow) {
    const int rounds = qEnvironmentVariableIntValue("CORVANE_STALL_ROUNDS");
    switchThroughInterruptions(rounds > 0 ? rounds : 3, 20000, "stall its compositor",
                               [&] { return stallCompositor(5000); });
}

// Corvane quits in the middle of a switch: every window it minimised comes back, and the
// one the user minimised stays down.
TEST_F(Switching, QuittingMidSwitchGivesBackEveryWindowButTheUsersOwn) {
    startAll();
    m_model->select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0); }));
    const QString mine = windowsOf("corvane-test-alpha").back().id;
    userMinimise(mine);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(0, mine); }));
    m_model->select(2);
    ASSERT_TRUE(waitFor([&] { return exactlyGroupShown(2); })) << describe();
    m_model->select(1);
    ASSERT_TRUE(waitFor([&] {
        const auto epsilon = windowsOf("corvane-test-epsilon");
        return std::any_of(epsilon.begin(), epsilon.end(),
                           [](const auto& w) { return w.minimised; });
    }));

    bool done = false;
    m_model->giveBackHidden([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }, 2000));
    const auto allButMine = [&] {
        for (const auto& [id, count] : kApps)
            for (const BridgeWindow& window : windowsOf(id))
                if (window.minimised != (window.id == mine))
                    return false;
        return windowCount() == 7;
    };
    EXPECT_TRUE(waitFor(allButMine)) << describe();
    // Nothing of the switch it cut short follows.
    pause(600);
    EXPECT_TRUE(allButMine()) << describe();
}

} // namespace
} // namespace corvane::bridge
