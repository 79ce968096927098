#include "X11Session.h"
#include "analytics/Analytics.h"
#include "model/DockModel.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/x11/I3Ipc.h"
#include "platform/x11/WithdrawnWindowJournal.h"
#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/QtScheduler.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>
#include <random>

namespace corvane::x11 {
namespace {

using namespace std::chrono_literals;

// Switches on a real X server with real time: the model, the X11 workspace and small
// clients with desktop entries (corvane-test-<class>), in three groups:
//   A: AppOne (2 windows), AppTwo      B: AppThree (2 windows), AppFour     C: AppFive
class Switching : public X11Session {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* name : {"AppOne", "AppTwo", "AppThree", "AppFour", "AppFive", "Remap"})
            addEntry(QString::fromLatin1(name));
        m_catalog = std::make_unique<xdg::XdgApplicationCatalog>(
            QStringList{m_home->path() + QLatin1String("/share")}, QStringList{});

        if (const QString socket = I3Ipc::socketPath(*m_x); !socket.isEmpty())
            m_i3 = std::make_unique<I3Ipc>(socket);
        m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_clock);
        m_accessibility = std::make_unique<X11Accessibility>(*m_workspace);
        m_analytics = std::make_unique<Analytics>(m_preferences, m_clock, AnalyticsSettings{});
        ASSERT_TRUE(waitFor([&] { return m_workspace->knowsWindowManager(); }));

        storeGroups({{"corvane-test-appone", "corvane-test-apptwo"},
                     {"corvane-test-appthree", "corvane-test-appfour"},
                     {"corvane-test-appfive", "corvane-test-remap"}});
    }

    // The groups as stored, each its applications, before the model is made.
    void storeGroups(const std::vector<std::vector<std::string>>& members) {
        const char* const ids[] = {"11111111-1111-4111-8111-111111111111",
                                   "22222222-2222-4222-8222-222222222222",
                                   "33333333-3333-4333-8333-333333333333"};
        std::vector<AppGroup> groups;
        for (std::size_t i = 0; i < members.size() && i < std::size(ids); ++i)
            groups.push_back(AppGroup{*Uuid::parse(ids[i]), "Group", members[i], std::nullopt});
        m_preferences.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    }

    void TearDown() override {
        m_model.reset();
        m_analytics.reset();
        m_accessibility.reset();
        m_workspace.reset();
        X11Session::TearDown();
    }

    void addEntry(const QString& windowClass) {
        QFile file(m_home->path() + QLatin1String("/share/applications/corvane-test-") +
                   windowClass.toLower() + QLatin1String(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n"
                                  "Exec=x11_test_client %1\nStartupWMClass=%1\n")
                       .arg(windowClass)
                       .toUtf8());
    }

    // Starts a client with `count` windows and waits until the window manager shows them.
    std::vector<xcb_window_t> start(const QString& windowClass, int count = 1,
                                    const QStringList& options = {}) {
        spawn(QStringLiteral(TEST_CLIENT_BINARY),
              QStringList{windowClass, QString::number(count)} + options);
        std::vector<xcb_window_t> windows;
        EXPECT_TRUE(waitFor([&] {
            windows = windowsOf(windowClass);
            return static_cast<int>(windows.size()) == count &&
                   std::all_of(windows.begin(), windows.end(),
                               [&](xcb_window_t w) { return viewable(w); });
        })) << windowClass.toStdString();
        return windows;
    }

    // The standard cast: AppOne…AppFive.
    void startAll() {
        m_one = start(QStringLiteral("AppOne"), 2);
        m_two = start(QStringLiteral("AppTwo"));
        m_three = start(QStringLiteral("AppThree"), 2);
        m_four = start(QStringLiteral("AppFour"));
        m_five = start(QStringLiteral("AppFive"));
    }

    DockModel& model() {
        if (!m_model)
            m_model = std::make_unique<DockModel>(
                DockModel::Services{*m_workspace, *m_catalog, *m_accessibility, m_preferences,
                                    m_clock, m_log, *m_analytics, "corvane"});
        return *m_model;
    }

    std::vector<xcb_window_t> windowsOf(const QString& windowClass) {
        std::vector<xcb_window_t> result;
        for (const auto& app : m_workspace->report())
            for (const auto& window : app.windows)
                if (window.windowClass == windowClass)
                    result.push_back(window.window);
        return result;
    }

    bool viewable(xcb_window_t window) {
        auto attributes = reply(xcb_get_window_attributes_reply(
            m_x->get(), xcb_get_window_attributes(m_x->get(), window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    bool has(xcb_window_t window, xcb_atom_t property, quint32 value) {
        const auto values = m_x->cardinals(window, property, XCB_ATOM_ANY);
        return std::find(values.begin(), values.end(), value) != values.end();
    }
    // Minimised; under i3, which has no minimising, in its scratchpad (withdrawn, on every
    // desktop).
    bool minimised(xcb_window_t window) {
        if (m_i3) {
            const auto state = m_x->cardinals(window, m_x->atoms().wmState, XCB_ATOM_ANY);
            return desktopOf(window) == 0xFFFFFFFFu && (state.empty() || state.front() != 1);
        }
        return has(window, m_x->atoms().netWmState, m_x->atoms().netWmStateHidden);
    }
    bool managed(xcb_window_t window) {
        return has(m_x->root(), m_x->atoms().netClientList, window);
    }
    std::optional<quint32> desktopOf(xcb_window_t window) {
        const auto values = m_x->cardinals(window, m_x->atoms().netWmDesktop, XCB_ATOM_CARDINAL);
        return values.empty() ? std::nullopt : std::optional(values.front());
    }
    quint32 currentDesktop() {
        const auto values =
            m_x->cardinals(m_x->root(), m_x->atoms().netCurrentDesktop, XCB_ATOM_CARDINAL);
        return values.empty() ? 0 : values.front();
    }
    xcb_window_t active() {
        const auto values =
            m_x->cardinals(m_x->root(), m_x->atoms().netActiveWindow, XCB_ATOM_WINDOW);
        return values.empty() ? 0 : values.front();
    }
    bool focusedSomewhere() {
        auto focus =
            reply(xcb_get_input_focus_reply(m_x->get(), xcb_get_input_focus(m_x->get()), nullptr));
        return focus && focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT &&
               focus->focus != m_x->root();
    }
    QByteArray journal() {
        QFile file(WithdrawnWindowJournal::defaultPath(QString::fromStdString(m_x->displayName())));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The windows the journal holds, with their classes, as the next start reads them.
    std::map<quint32, QString> journaledWindows() {
        return WithdrawnWindowJournal(
                   WithdrawnWindowJournal::defaultPath(QString::fromStdString(m_x->displayName())))
            .windows();
    }

    // As the user would, through the window manager.
    void userMinimise(xcb_window_t window) {
        if (m_i3) {
            m_i3->run(QStringLiteral("[id=%1] move scratchpad").arg(window));
            return;
        }
        m_x->sendToRoot(window, m_x->atoms().wmChangeState, {3, 0, 0, 0, 0});
        m_x->flush();
    }
    void userRestore(xcb_window_t window) {
        m_x->sendToRoot(window, m_x->atoms().netActiveWindow, {2, m_x->serverTime(), 0, 0, 0});
        m_x->flush();
    }
    void moveToDesktop(xcb_window_t window, quint32 desktop) {
        m_x->sendToRoot(window, m_x->atoms().netWmDesktop, {desktop, 2, 0, 0, 0});
        m_x->flush();
    }
    void goToDesktop(quint32 desktop) {
        m_x->sendToRoot(m_x->root(), m_x->atoms().netCurrentDesktop,
                        {desktop, m_x->serverTime(), 0, 0, 0});
        m_x->flush();
    }

    // Exactly `shown` on screen; every other window minimised (none lost); none withdrawn.
    bool exactlyShown(const std::vector<std::vector<xcb_window_t>>& shown,
                      const std::vector<std::vector<xcb_window_t>>& hidden) {
        for (const auto& windows : shown)
            for (const xcb_window_t window : windows)
                if (!managed(window) || minimised(window) || !viewable(window))
                    return false;
        for (const auto& windows : hidden)
            for (const xcb_window_t window : windows)
                if (!managed(window) || !minimised(window))
                    return false;
        return journal().isEmpty();
    }
    // Each window as the window manager shows it, for a failure's message.
    std::string describe(const std::vector<std::vector<xcb_window_t>>& windows) {
        std::string out;
        for (const auto& group : windows)
            for (const xcb_window_t window : group) {
                const auto wmState = m_x->cardinals(window, m_x->atoms().wmState, XCB_ATOM_ANY);
                out += QStringLiteral(" 0x%1:%2%3%4%5")
                           .arg(window, 0, 16)
                           .arg(managed(window) ? "" : " unmanaged")
                           .arg(minimised(window) ? " minimised" : "")
                           .arg(viewable(window) ? " viewable" : "")
                           .arg(wmState.empty() ? QStringLiteral(" no-WM_STATE")
                                                : QStringLiteral(" WM_STATE=%1").arg(wmState[0]))
                           .toStdString();
            }
        return out;
    }
    // Lets the event loops run for `span` of real time.
    void pause(std::chrono::milliseconds span) {
        QElapsedTimer clock;
        clock.start();
        waitFor([&] { return clock.elapsed() >= span.count(); },
                static_cast<int>(span.count()) + 100);
    }

    QtScheduler m_clock;
    MemoryPreferencesStore m_preferences;
    RecordingSystemLog m_log;
    std::unique_ptr<I3Ipc> m_i3;
    std::unique_ptr<X11Workspace> m_workspace;
    std::unique_ptr<X11Accessibility> m_accessibility;
    std::unique_ptr<Analytics> m_analytics;
    std::unique_ptr<DockModel> m_model;
    std::vector<xcb_window_t> m_one, m_two, m_three, m_four, m_five;
};

// Fast fingers: hundreds of switches 0 to 120 ms apart, many landing on the hides and
// restores of the one before. Once the user stops, exactly the last group is on screen
// and every other window is minimised, none withdrawn or lost.
TEST_F(Switching, RandomFastSwitchesEndWithExactlyTheLastGroupOnScreen) {
    startAll();
    const std::vector<std::vector<std::vector<xcb_window_t>>> members{
        {m_one, m_two}, {m_three, m_four}, {m_five}};
    std::mt19937 random(20261216);
    const int switches = qEnvironmentVariableIntValue("CORVANE_STRESS_SWITCHES") > 0
                             ? qEnvironmentVariableIntValue("CORVANE_STRESS_SWITCHES")
                             : 300;
    int last = 0;
    for (int i = 0; i < switches; ++i) {
        last = static_cast<int>(random() % 3);
        model().select(last);
        pause(std::chrono::milliseconds(random() % 121));
    }
    std::vector<std::vector<xcb_window_t>> hidden;
    for (int group = 0; group < 3; ++group)
        if (group != last)
            hidden.insert(hidden.end(), members[group].begin(), members[group].end());
    EXPECT_TRUE(waitFor([&] { return exactlyShown(members[last], hidden); }, 5000))
        << "last group " << last << ", journal: " << journal().toStdString()
        << describe({m_one, m_two, m_three, m_four, m_five});
}

// Alt+1 and Alt+2 in quick succession: the second switch lands while the window manager
// still holds the first one's iconify requests.
TEST_F(Switching, ASwitchLandingOnAHideInFlightShowsItsGroup) {
    startAll();
    for (int round = 0; round < 5; ++round) {
        model().select(1);
        // Hiding has started: the first of A's windows is minimised, the rest on their way.
        ASSERT_TRUE(waitFor([&] { return minimised(m_one[0]) || minimised(m_two[0]); }));
        model().select(0);
        EXPECT_TRUE(waitFor([&] {
            return exactlyShown({m_one, m_two}, {m_three, m_four, m_five});
        })) << "round "
            << round;
    }
}

TEST_F(Switching, AWindowTheUserMinimisedStaysMinimisedUntilTheUserRestoresIt) {
    startAll();
    model().select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}); }));
    userMinimise(m_one[1]);
    ASSERT_TRUE(waitFor([&] { return minimised(m_one[1]); }));

    model().select(1);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_three, m_four}, {m_one, m_two, m_five}); }));
    model().select(0);
    EXPECT_TRUE(waitFor([&] {
        return exactlyShown({{m_one[0]}, m_two}, {{m_one[1]}, m_three, m_four, m_five});
    }));
    pause(300ms);
    EXPECT_TRUE(minimised(m_one[1]));

    userRestore(m_one[1]);
    ASSERT_TRUE(waitFor([&] { return !minimised(m_one[1]); }));
    model().select(1);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_three, m_four}, {m_one, m_two, m_five}); }));
    model().select(0);
    EXPECT_TRUE(waitFor([&] { return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}); }));
}

// The group's front application is the one the user last chose in it, even where the
// window manager focuses every window it restores.
TEST_F(Switching, TheFrontApplicationIsTheUsersLastChoice) {
    startAll();
    model().select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}); }));
    // Once the switch is over, what the user activates is their choice.
    ASSERT_TRUE(waitFor([&] { return !model().isSwitching(); }));
    // The choice counts once the workspace has told it, which under load comes after the
    // window manager has made it.
    std::optional<qint64> activated;
    QObject::connect(m_workspace.get(), &Workspace::applicationActivated, m_workspace.get(),
                     [&](const RunningApp& app) { activated = app.pid; });
    const auto pidOf = [&](xcb_window_t window) -> std::optional<qint64> {
        for (const auto& each : m_workspace->report())
            for (const auto& shown : each.windows)
                if (shown.window == window)
                    return each.app.pid;
        return std::nullopt;
    };
    userRestore(m_two[0]); // activates it
    ASSERT_TRUE(waitFor([&] { return active() == m_two[0] && activated == pidOf(m_two[0]); }));
    for (int round = 0; round < 3; ++round) {
        model().select(1);
        ASSERT_TRUE(waitFor([&] {
            return exactlyShown({m_three, m_four}, {m_one, m_two, m_five});
        }));
        model().select(0);
        EXPECT_TRUE(waitFor([&] {
            return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}) && active() == m_two[0];
        })) << "round "
            << round << ", active " << active();
        // The keyboard goes with it: typing never goes nowhere (jwm left it on the root).
        EXPECT_TRUE(waitFor([&] { return focusedSomewhere(); })) << "round " << round;
    }
}

// Windows on other desktops are hidden there and come back there: the user's desktop,
// and the window's, stay as they were.
TEST_F(Switching, WindowsOnAnotherDesktopStayThere) {
    if (m_i3)
        GTEST_SKIP() << "i3 has workspaces of its own: TilingSwitch covers them";
    startAll();
    model().select(1);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_three, m_four}, {m_one, m_two, m_five}); }));
    moveToDesktop(m_three[1], 1);
    ASSERT_TRUE(waitFor([&] { return desktopOf(m_three[1]) == 1u; }));

    model().select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}); }));
    EXPECT_EQ(desktopOf(m_three[1]), 1u);

    model().select(1);
    ASSERT_TRUE(waitFor([&] {
        return exactlyShown({{m_three[0]}, m_four}, {m_one, m_two, m_five});
    }));
    pause(300ms); // some window managers report focus changes late
    const xcb_window_t activeBefore = active();
    pause(300ms);
    EXPECT_EQ(currentDesktop(), 0u);
    EXPECT_EQ(desktopOf(m_three[1]), 1u);
    EXPECT_NE(active(), m_three[1]);
    EXPECT_EQ(active(), activeBefore);

    goToDesktop(1);
    EXPECT_TRUE(waitFor(
        [&] { return currentDesktop() == 1 && viewable(m_three[1]) && !minimised(m_three[1]); }));
    EXPECT_EQ(desktopOf(m_three[1]), 1u);
    goToDesktop(0);
    ASSERT_TRUE(waitFor([&] { return currentDesktop() == 0; }));
}

// An application that maps its window again whenever it is iconified or withdrawn
// cannot be counted on to hide. Whatever the window manager makes of the tug of war, the
// window is never lost: it is on screen and named in the log (and not journaled), or it
// is withdrawn and journaled, or minimised after all (a window manager that keeps
// minimised windows mapped never lets it notice); in each case it is back with its group.
TEST_F(Switching, AWindowThatWillNotHideIsNeverLost) {
    startAll();
    const auto stubborn = start(QStringLiteral("Remap"), 1, {QStringLiteral("--remap")});
    model().select(2);
    ASSERT_TRUE(waitFor([&] {
        return exactlyShown({m_five, stubborn}, {m_one, m_two, m_three, m_four});
    }));
    model().select(0);
    const auto logged = [&] {
        return std::any_of(m_log.entries.begin(), m_log.entries.end(), [](const auto& entry) {
            return entry.message == QStringLiteral("Could not hide: corvane-test-remap");
        });
    };
    const std::map<quint32, QString> journaled{{stubborn[0], QStringLiteral("Remap")}};
    // The last attempt is 0.75 s after hiding starts.
    pause(1500ms);
    EXPECT_TRUE(waitFor([&] {
        return (logged() && managed(stubborn[0]) && viewable(stubborn[0]) &&
                !minimised(stubborn[0]) && journal().isEmpty()) ||
               (!logged() && !viewable(stubborn[0]) && journaledWindows() == journaled) ||
               (!logged() && managed(stubborn[0]) && minimised(stubborn[0]) && journal().isEmpty());
    })) << "logged "
        << logged() << ", viewable " << viewable(stubborn[0]) << ", journal "
        << journal().toStdString();

    model().select(2);
    EXPECT_TRUE(waitFor([&] {
        return exactlyShown({m_five, stubborn}, {m_one, m_two, m_three, m_four});
    }));
}

// A window withdrawn while Corvane hides it (here by its application, as those that hide in
// the tray when minimised do; Window Maker did it now and then in the middle of Corvane's
// requests) is still the user's: it comes back with its group, and when Corvane quits.
TEST_F(Switching, AWindowWithdrawnOnItsWayToHiddenComesBackWithItsGroupAndAtQuit) {
    if (m_i3)
        GTEST_SKIP()
            << "i3 never iconifies: nothing withdraws a window on its way to the scratchpad";
    startAll();
    const auto tray = start(QStringLiteral("Remap"), 1, {QStringLiteral("--withdraw")});
    for (int round = 0; round < 2; ++round) {
        model().select(2);
        ASSERT_TRUE(waitFor([&] {
            return exactlyShown({m_five, tray}, {m_one, m_two, m_three, m_four});
        })) << "round "
            << round << describe({m_one, m_two, m_three, m_four, m_five, tray})
            << journal().toStdString();
        model().select(0);
        // Withdrawn by its application where the window manager unmaps minimised windows.
        ASSERT_TRUE(waitFor([&] { return !visibleToUser(tray[0]) && !model().isSwitching(); }))
            << describe({tray});
    }
    m_model.reset();
    m_accessibility.reset();
    m_workspace.reset();
    EXPECT_TRUE(waitFor([&] { return viewable(tray[0]) || minimised(tray[0]); }))
        << describe({tray});
}

// Corvane's mark is on the window: a new run restores what the last one hid, and leaves
// alone what the user minimised.
TEST_F(Switching, WhatCorvaneHidBeforeARestartComesBackWithItsGroup) {
    startAll();
    model().select(1);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_three, m_four}, {m_one, m_two, m_five}); }));
    userMinimise(m_four[0]);
    ASSERT_TRUE(waitFor([&] { return minimised(m_four[0]); }));
    model().select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}); }));

    m_model.reset();
    m_accessibility.reset();
    m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_clock);
    m_accessibility = std::make_unique<X11Accessibility>(*m_workspace);
    ASSERT_TRUE(waitFor([&] { return m_workspace->knowsWindowManager(); }));
    model().select(1);
    EXPECT_TRUE(waitFor([&] { return exactlyShown({m_three}, {m_one, m_two, m_four, m_five}); }));
}

// Corvane killed in the middle of a switch (its restores sent, its hides not yet): the
// next start finishes the switch to the group it had made active, not counted as a switch
// of the user's.
TEST_F(Switching, ASwitchCutShortIsFinishedAtTheNextStart) {
    startAll();
    model().select(0);
    ASSERT_TRUE(waitFor([&] { return exactlyShown({m_one, m_two}, {m_three, m_four, m_five}); }));
    ASSERT_TRUE(waitFor([&] { return !model().isSwitching(); }));
    model().select(1);
    // Gone before any event or timer of the switch could run.
    m_model.reset();
    m_accessibility.reset();
    m_workspace.reset();
    pause(300ms);
    ASSERT_TRUE(viewable(m_one[0]) && !minimised(m_one[0])) << "the switch was not cut short";

    const auto restart = [&] {
        m_model.reset();
        m_accessibility.reset();
        m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_clock);
        m_accessibility = std::make_unique<X11Accessibility>(*m_workspace);
        ASSERT_TRUE(waitFor([&] { return m_workspace->knowsWindowManager(); }));
    };
    restart();
    const QVariant switches = m_preferences.object("analyticsSwitches");
    model().finishInterruptedSwitch();
    EXPECT_TRUE(waitFor([&] {
        return exactlyShown({m_three, m_four}, {m_one, m_two, m_five});
    })) << describe({m_one, m_two, m_three, m_four, m_five});
    EXPECT_EQ(m_preferences.object("analyticsSwitches"), switches);

    // A switch that ended leaves nothing to finish.
    ASSERT_TRUE(waitFor([&] { return !model().isSwitching(); }));
    restart();
    model().finishInterruptedSwitch();
    EXPECT_FALSE(model().isSwitching());
}

// Under i3 (a tiling window manager): the tiled windows on each workspace in layout
// order, each split as its layout and children, e.g. "1:splith(a splitv(b c))"; windows
// named by `names`, others left out.
class TilingSwitch : public Switching {
protected:
    void SetUp() override {
        Switching::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && !m_i3)
            GTEST_SKIP() << "not a tiling window manager with an IPC";
    }

    QString layout(const std::map<xcb_window_t, QString>& names) {
        const auto json = m_i3->tree();
        if (!json)
            return QStringLiteral("no tree");
        QStringList workspaces;
        std::function<QString(const QJsonObject&)> describe = [&](const QJsonObject& node) {
            const auto window = static_cast<xcb_window_t>(node.value("window").toInteger());
            if (window != 0)
                return names.count(window) != 0 ? names.at(window) : QString();
            QStringList children;
            for (const QJsonValue child : node.value("nodes").toArray())
                if (QString text = describe(child.toObject()); !text.isEmpty())
                    children << text;
            if (children.isEmpty())
                return QString();
            return node.value("layout").toString() + QLatin1Char('(') +
                   children.join(QLatin1Char(' ')) + QLatin1Char(')');
        };
        std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            if (node.value("type").toString() == QLatin1String("workspace")) {
                if (QString text = describe(node); !text.isEmpty())
                    workspaces << node.value("name").toString() + QLatin1Char(':') + text;
                return;
            }
            for (const QJsonValue child : node.value("nodes").toArray())
                walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(*json).object());
        return workspaces.join(QLatin1Char(' '));
    }

    QString focusedWorkspace() {
        const auto json = m_i3->tree();
        QString found;
        std::function<void(const QJsonObject&, const QString&)> walk = [&](const QJsonObject& node,
                                                                           QString workspace) {
            if (node.value("type").toString() == QLatin1String("workspace"))
                workspace = node.value("name").toString();
            if (node.value("focused").toBool())
                found = workspace;
            for (const QJsonValue child : node.value("nodes").toArray())
                walk(child.toObject(), workspace);
        };
        if (json)
            walk(QJsonDocument::fromJson(*json).object(), {});
        return found;
    }

    // A third group with all four applications, to see the whole layout at once.
    void addEveryoneGroup() {
        storeGroups({{"corvane-test-appone", "corvane-test-apptwo"},
                     {"corvane-test-appthree", "corvane-test-appfour"},
                     {"corvane-test-appone", "corvane-test-apptwo", "corvane-test-appthree",
                      "corvane-test-appfour"}});
    }
};

// Columns of two groups side by side, and a split inside a column: each switch takes
// one group out of the layout and puts the other back where it was, never unmapping a
// window; with both groups shown, the layout is the one the user made.
TEST_F(TilingSwitch, GroupsComeBackToTheirPlaceInTheLayout) {
    addEveryoneGroup();
    m_one = start(QStringLiteral("AppOne"));
    m_three = start(QStringLiteral("AppThree"));
    m_two = start(QStringLiteral("AppTwo"));
    ASSERT_TRUE(m_i3->run(QStringLiteral("[id=%1] focus; split v").arg(m_two[0])));
    m_four = start(QStringLiteral("AppFour"));
    const std::map<xcb_window_t, QString> names{
        {m_one[0], "a1"}, {m_three[0], "b1"}, {m_two[0], "a2"}, {m_four[0], "b2"}};
    const QString made = layout(names);
    ASSERT_EQ(made, "1:splith(a1 b1 splitv(a2 b2))");

    for (int round = 0; round < 3; ++round) {
        model().select(0);
        ASSERT_TRUE(waitFor([&] {
            return exactlyShown({m_one, m_two}, {m_three, m_four}) &&
                   layout(names) == "1:splith(a1 splitv(a2))";
        })) << layout(names).toStdString();
        model().select(1);
        ASSERT_TRUE(waitFor([&] {
            return exactlyShown({m_three, m_four}, {m_one, m_two}) &&
                   layout(names) == "1:splith(b1 splitv(b2))";
        })) << layout(names).toStdString();
        model().select(2);
        EXPECT_TRUE(waitFor([&] {
            return exactlyShown({m_one, m_two, m_three, m_four}, {}) && layout(names) == made;
        })) << "round "
            << round << ": " << layout(names).toStdString();
    }
}

// A group spread over two workspaces is hidden on both, and comes back to both; the
// workspace the user is on stays the one they chose.
TEST_F(TilingSwitch, AGroupOnTwoWorkspacesHidesAndComesBackOnBoth) {
    m_one = start(QStringLiteral("AppOne"));
    m_two = start(QStringLiteral("AppTwo"));
    m_three = start(QStringLiteral("AppThree"));
    ASSERT_TRUE(m_i3->run(QStringLiteral("[id=%1] move to workspace 2").arg(m_two[0])));
    const std::map<xcb_window_t, QString> names{
        {m_one[0], "a1"}, {m_two[0], "a2"}, {m_three[0], "b1"}};
    ASSERT_TRUE(waitFor([&] { return layout(names) == "1:splith(a1 b1) 2:splith(a2)"; }))
        << layout(names).toStdString();

    model().select(1);
    ASSERT_TRUE(waitFor([&] {
        return minimised(m_one[0]) && minimised(m_two[0]) && layout(names) == "1:splith(b1)";
    })) << layout(names).toStdString();
    model().select(0);
    EXPECT_TRUE(waitFor([&] {
        return layout(names) == "1:splith(a1) 2:splith(a2)" && !minimised(m_one[0]) &&
               !minimised(m_two[0]);
    })) << layout(names).toStdString();
    EXPECT_TRUE(waitFor([&] { return active() == m_one[0]; }));
    EXPECT_EQ(focusedWorkspace(), "1");
    EXPECT_TRUE(journal().isEmpty());
}

} // namespace
} // namespace corvane::x11
