#include "app/InstanceService.h"

#include "AppDelegateFixture.h"

namespace corvane {
namespace {

// What anyone on the session bus may send: an argument far longer than any real one is
// refused before any work is done on it, and never echoed back.
TEST_F(AppDelegateFixture, OversizedArgumentsOnTheBusAreRefusedWithAShortAnswer) {
    const std::vector<AppGroup> groups{{Uuid::random(), "A", {}, std::nullopt},
                                       {Uuid::random(), "B", {}, std::nullopt}};
    auto& app = makeDelegate(groups, 0);
    app.applicationDidFinishLaunching();
    InstanceService service(app.model(), app.style(), {});
    const QString huge(4 * 1024 * 1024, u'e');

    EXPECT_FALSE(service.SelectName(huge));
    EXPECT_TRUE(service.SelectName("B"));
    EXPECT_EQ(app.model().activeGroup()->name, "B");

    for (const auto& [name, value] : {std::pair{huge, QString("left")}, {"edge", huge}}) {
        const QString error = service.SetBarOption(name, value);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_LT(error.size(), 200);
    }
    EXPECT_EQ(service.SetBarOption("edge", "left"), QString());
}

// While the desktop cannot move windows (GNOME's extension off, say), a selection is
// refused, said in the log, and the active group stays: nothing marks a group active that
// is not on screen. A desktop back after going away in the middle of a switch gets the
// active group's switch again; one back from a calm absence (a screen lock) is left as it is.
TEST_F(AppDelegateFixture, ASelectionWhileTheDesktopCannotMoveWindowsIsRefused) {
    const std::vector<AppGroup> groups{{Uuid::random(), "A", {"org.example.Mail"}, std::nullopt},
                                       {Uuid::random(), "B", {"org.example.Chat"}, std::nullopt}};
    auto& app = makeDelegate(groups, 0);
    workspace.launch("org.example.Mail");
    workspace.launch("org.example.Chat");
    app.applicationDidFinishLaunching();
    InstanceService service(app.model(), app.style(), {});
    const auto awayAndBack = [&](const std::function<void()>& meanwhile) {
        workspace.manager.unavailable = QStringLiteral("its extension is off");
        emit workspace.windowManagerChanged();
        meanwhile();
        workspace.requests.clear();
        workspace.manager.unavailable.clear();
        emit workspace.windowManagerChanged();
        scheduler.advance(std::chrono::seconds(1));
    };
    // A switch to B starts by bringing B's apps back.
    const auto switchedToB = [&] {
        return std::count(workspace.requests.begin(), workspace.requests.end(),
                          FakeWorkspace::Request{FakeWorkspace::Request::Kind::Unhide,
                                                 "org.example.Chat"}) != 0;
    };

    awayAndBack([&] {
        workspace.requests.clear();
        EXPECT_FALSE(service.SelectName("B"));
        EXPECT_FALSE(service.SelectPosition(2));
        app.model().select(1);
        EXPECT_EQ(app.model().activeGroup()->name, "A");
        EXPECT_TRUE(workspace.requests.empty());
        EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [](const auto& entry) {
            return entry.message == QStringLiteral("Cannot switch to B: its extension is off");
        }));
    });
    EXPECT_FALSE(switchedToB());

    // A switch to B under way (the fake confirms no restore) when the desktop goes away.
    app.model().select(1);
    ASSERT_TRUE(app.model().isSwitching());
    awayAndBack([] {});
    EXPECT_EQ(app.model().activeGroup()->name, "B");
    EXPECT_TRUE(switchedToB());
}

} // namespace
} // namespace corvane
