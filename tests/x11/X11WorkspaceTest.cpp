#include "platform/x11/X11Workspace.h"

#include "X11Session.h"
#include "platform/x11/WithdrawnWindowJournal.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <unistd.h>

namespace corvane::x11 {
namespace {

using namespace std::chrono_literals;

class X11WorkspaceTest : public X11Session {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        restart();
    }
    void TearDown() override {
        m_workspace.reset();
        X11Session::TearDown();
    }

    // A new workspace, as at Corvane's start, once it has learned the window manager.
    void restart() {
        m_workspace.reset();
        m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_scheduler);
        ASSERT_TRUE(waitFor([&] {
            m_scheduler.advance(20ms);
            return m_workspace->knowsWindowManager();
        }));
    }

    std::optional<RunningApp> app(const std::string& id) {
        for (const RunningApp& running : m_workspace->runningApplications())
            if (running.id == id)
                return running;
        return std::nullopt;
    }
    RunningApp startTerminal(const QString& windowClass, const std::string& id) {
        spawnTerminal(windowClass);
        EXPECT_TRUE(waitFor([&] { return app(id).has_value(); })) << id;
        return app(id).value_or(RunningApp{});
    }
    std::optional<std::string> activeApp() {
        const auto active =
            m_x->cardinals(m_x->root(), m_x->atoms().netActiveWindow, XCB_ATOM_WINDOW);
        for (const auto& report : m_workspace->report())
            for (const auto& window : report.windows)
                if (!active.empty() && window.window == active.front())
                    return report.app.id;
        return std::nullopt;
    }
    bool viewable(xcb_window_t window) {
        auto attributes = reply(xcb_get_window_attributes_reply(
            m_x->get(), xcb_get_window_attributes(m_x->get(), window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    bool onScreen(const RunningApp& running) {
        return m_workspace->pidsWithWindowsOnScreen().count(running.pid) != 0;
    }

    std::unique_ptr<X11Workspace> m_workspace;
};

TEST_F(X11WorkspaceTest, SeesLaunchesAndQuitsAndMatchesTheirEntries) {
    QSignalSpy launched(m_workspace.get(), &Workspace::applicationLaunched);
    QSignalSpy terminated(m_workspace.get(), &Workspace::applicationTerminated);
    const qint64 pid = spawnTerminal("AlphaTerm");
    ASSERT_TRUE(waitFor([&] { return app("corvane-test-alpha").has_value(); }));

    const RunningApp alpha = *app("corvane-test-alpha");
    EXPECT_EQ(alpha.pid, pid);
    EXPECT_EQ(alpha.policy, ActivationPolicy::Regular);
    ASSERT_EQ(launched.count(), 1);
    EXPECT_EQ(launched.at(0).at(0).value<RunningApp>(), alpha);
    const auto report = m_workspace->report();
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].name, "Alpha");
    ASSERT_EQ(report[0].windows.size(), 1u);
    EXPECT_EQ(report[0].windows[0].rule, xdg::MatchRule::StartupWMClass);

    kill(pid);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isTerminated(alpha); }));
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_FALSE(app("corvane-test-alpha"));
}

// The running applications found at start come in the order they started (the onboarding
// lists them so), whatever IDs their windows have: the X server hands a new client the
// range of IDs an earlier one left, below those of clients still running.
TEST_F(X11WorkspaceTest, ApplicationsAreListedInTheOrderTheyStarted) {
    xcb_connection_t* placeholder = xcb_connect(m_x->displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(placeholder), 0);
    startTerminal("AlphaTerm", "corvane-test-alpha");
    xcb_disconnect(placeholder);
    startTerminal("BetaTerm", "corvane-test-beta");
    restart(); // reads both at once, as a start does
    std::vector<std::string> order;
    for (const RunningApp& running : m_workspace->runningApplications())
        if (running.id == "corvane-test-alpha" || running.id == "corvane-test-beta")
            order.push_back(*running.id);
    EXPECT_EQ(order, (std::vector<std::string>{"corvane-test-alpha", "corvane-test-beta"}));
}

TEST_F(X11WorkspaceTest, UnknownClassesGetAPseudoIdAndOwnWindowsAreLeftOut) {
    startTerminal("NoSuchEntry", "wmclass:NoSuchEntry");

    // A window of this very process, as Corvane's own bar would be.
    xcb_connection_t* c = m_x->get();
    const xcb_window_t own = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, own, m_x->root(), 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const quint32 pid = static_cast<quint32>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, m_x->atoms().netWmPid, XCB_ATOM_CARDINAL, 32,
                        1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 16,
                        "corvane\0Corvane\0");
    xcb_map_window(c, own);
    m_x->flush();
    ASSERT_TRUE(waitFor([&] {
        return !m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW).empty() &&
               m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW).size() == 2;
    }));
    settle();
    ASSERT_EQ(m_workspace->runningApplications().size(), 1u);
    EXPECT_EQ(m_workspace->runningApplications()[0].id, "wmclass:NoSuchEntry");
    xcb_destroy_window(c, own);
    m_x->flush();
}

TEST_F(X11WorkspaceTest, HidesAndUnhidesWithoutLosingWindows) {
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    const RunningApp beta = startTerminal("BetaTerm", "corvane-test-beta");
    ASSERT_TRUE(waitFor([&] { return onScreen(alpha) && onScreen(beta); }));

    EXPECT_TRUE(m_workspace->hide(alpha));
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha); }));
    EXPECT_FALSE(onScreen(alpha));
    EXPECT_TRUE(onScreen(beta));
    EXPECT_FALSE(m_workspace->isHidden(beta));

    // Restoring a window must leave the active one alone: activations are what the
    // group remembers as its front application.
    m_workspace->open(*m_catalog->application("corvane-test-beta"), {});
    ASSERT_TRUE(waitFor([&] { return activeApp() == "corvane-test-beta"; }));
    QSignalSpy activated(m_workspace.get(), &Workspace::applicationActivated);
    m_workspace->unhide(alpha);
    ASSERT_TRUE(waitFor([&] {
        m_scheduler.advance(20ms); // a restore that is ignored goes on to the next way
        return !m_workspace->isHidden(alpha) && onScreen(alpha);
    }));
    m_scheduler.advance(1s);
    settle();
    // (Except where the window manager focuses every window it restores, however asked
    // (fluxbox, Window Maker), or restores only by activating.)
    const QString manager = windowManagerName();
    if (manager != "Fluxbox" && manager != "Window Maker" &&
        m_workspace->restoreMethod() != RestoreMethod::Activate) {
        EXPECT_EQ(activeApp(), "corvane-test-beta");
        EXPECT_EQ(activated.count(), 0);
    }
    EXPECT_FALSE(m_workspace->isTerminated(alpha));
}

// The tilers without a minimise of their own say so in the list of what they support:
// bspwm hides a window when asked for its hidden state, dwm cannot hide one at all.
TEST_F(X11WorkspaceTest, TilersWithoutMinimisingHideTheirOwnWay) {
    using Hiding = Workspace::WindowManager::Hiding;
    const QString manager = windowManagerName();
    const Hiding expected = manager == QLatin1String("bspwm") ? Hiding::HiddenState
                            : manager == QLatin1String("dwm") ? Hiding::Withdrawing
                            : underI3()                       ? Hiding::Scratchpad
                                                              : Hiding::Minimising;
    EXPECT_EQ(m_workspace->windowManager().hiding, expected) << manager.toStdString();
    if (expected != Hiding::HiddenState && expected != Hiding::Withdrawing)
        return;
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    const RunningApp beta = startTerminal("BetaTerm", "corvane-test-beta");
    ASSERT_TRUE(waitFor([&] { return onScreen(alpha) && onScreen(beta); }));
    // At once, by the one way there is: no iconify requests to wait out first.
    EXPECT_TRUE(m_workspace->hide(alpha));
    EXPECT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha) && !onScreen(alpha); }, 1000));
    EXPECT_TRUE(onScreen(beta));
    m_workspace->unhide(alpha);
    EXPECT_TRUE(waitFor([&] { return !m_workspace->isHidden(alpha) && onScreen(alpha); }, 1000));
    // Back where it was in the layout, not withdrawn, where the window manager keeps it.
    if (expected == Hiding::HiddenState) {
        EXPECT_TRUE(WithdrawnWindowJournal(WithdrawnWindowJournal::defaultPath(
                                               QString::fromStdString(m_x->displayName())))
                        .windows()
                        .empty());
    }
}

TEST_F(X11WorkspaceTest, AWithdrawnWindowComesBackOnUnhideQuittingOrTheNextStart) {
    if (m_workspace->windowManager().hiding == Workspace::WindowManager::Hiding::Scratchpad)
        GTEST_SKIP() << "nothing is withdrawn where windows go to a scratchpad";
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    ASSERT_TRUE(waitFor([&] { return onScreen(alpha); }));

    m_workspace->withdraw(alpha);
    ASSERT_TRUE(waitFor([&] { return !onScreen(alpha); }));
    settle();
    EXPECT_TRUE(m_workspace->isHidden(alpha));
    EXPECT_FALSE(m_workspace->isTerminated(alpha)) << "a withdrawn window still belongs to it";
    m_workspace->unhide(alpha);
    const auto shown = [&] {
        const auto running = app("corvane-test-alpha");
        return running && onScreen(*running);
    };
    ASSERT_TRUE(waitFor(shown));

    // Quitting gives the window back (once the window manager has let it go).
    m_workspace->withdraw(*app("corvane-test-alpha"));
    ASSERT_TRUE(waitFor([&] { return managedWindows().empty(); }));
    restart();
    ASSERT_TRUE(waitFor(shown));

    // So does the next start after a crash, from the journal alone.
    const xcb_window_t window = m_workspace->report().at(0).windows.at(0).window;
    m_workspace->withdraw(*app("corvane-test-alpha"));
    ASSERT_TRUE(waitFor([&] { return managedWindows().empty(); }));
    QFile journal(WithdrawnWindowJournal::defaultPath(QString::fromStdString(m_x->displayName())));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray crashed = journal.readAll();
    EXPECT_TRUE(crashed.contains('\n' + QByteArray::number(window, 16) + " AlphaTerm\n"))
        << crashed.toStdString();
    journal.close();
    m_workspace.reset(); // restores and clears the journal…
    ASSERT_TRUE(waitFor([&] { return viewable(window) && !managedWindows().empty(); }));
    xcb_unmap_window(m_x->get(), window); // …so put back what a crash would have left
    m_x->flush();
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(crashed);
    journal.close();
    ASSERT_TRUE(waitFor([&] { return !viewable(window) && managedWindows().empty(); }));
    m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_scheduler);
    ASSERT_TRUE(waitFor(shown));
}

TEST_F(X11WorkspaceTest, NoJournalNoWithdrawing) {
    // The journal's folder cannot be made: a file stands where it would go.
    ASSERT_TRUE(QDir().mkpath(m_home->path() + QLatin1String("/state")));
    QFile blocker(m_home->path() + QLatin1String("/state/corvane"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    restart();

    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    ASSERT_TRUE(waitFor([&] { return onScreen(alpha); }));
    const xcb_window_t window = m_workspace->report().at(0).windows.at(0).window;
    m_workspace->withdraw(alpha);
    m_x->sync();
    settle();
    EXPECT_TRUE(viewable(window));
    EXPECT_FALSE(m_workspace->isHidden(alpha));
}

TEST_F(X11WorkspaceTest, AWindowThatDiesWhileWithdrawnLeavesItsApp) {
    if (m_workspace->windowManager().hiding == Workspace::WindowManager::Hiding::Scratchpad)
        GTEST_SKIP() << "nothing is withdrawn where windows go to a scratchpad";
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    ASSERT_TRUE(waitFor([&] { return onScreen(alpha); }));
    m_workspace->withdraw(alpha);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha); }));
    kill(alpha.pid);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isTerminated(alpha); }));
    // A new window may get the dead one's ID: it must count as itself.
    startTerminal("BetaTerm", "corvane-test-beta");
}

TEST_F(X11WorkspaceTest, OpenActivatesARunningAppAndLaunchesAMissingOne) {
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    QSignalSpy activated(m_workspace.get(), &Workspace::applicationActivated);

    m_workspace->hide(alpha);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha); }));
    int completions = 0;
    m_workspace->open(*m_catalog->application("corvane-test-alpha"), [&] { ++completions; });
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_FALSE(m_workspace->isHidden(alpha)) << "activation restores an iconic window";
    ASSERT_GE(activated.count(), 1);
    EXPECT_EQ(activated.last().at(0).value<RunningApp>().id, "corvane-test-alpha");

    m_workspace->open(*m_catalog->application("corvane-test-beta"), [&] { ++completions; });
    ASSERT_TRUE(waitFor([&] { return completions == 2; }));
    ASSERT_TRUE(app("corvane-test-beta"));
    EXPECT_EQ(app("corvane-test-beta")->policy, ActivationPolicy::Regular);
    kill(app("corvane-test-beta")->pid);
}

TEST_F(X11WorkspaceTest, AStartReadsTheWindowsWhenItAsksOrAtTheFirstEvent) {
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    for (const bool byEvent : {false, true}) {
        SCOPED_TRACE(byEvent ? "first event" : "asked");
        X11Workspace started(*m_x, *m_catalog, m_scheduler, X11Workspace::Role::Observer,
                             X11Workspace::FirstRead::WhenAsked);
        QSignalSpy launched(&started, &Workspace::applicationLaunched);
        EXPECT_TRUE(started.runningApplications().empty());
        if (byEvent) {
            const xcb_atom_t nudge = m_x->intern("CORVANE_TEST_NUDGE");
            xcb_change_property(m_x->get(), XCB_PROP_MODE_REPLACE, m_x->root(), nudge,
                                XCB_ATOM_CARDINAL, 32, 1, &nudge);
            m_x->flush();
            ASSERT_TRUE(waitFor([&] { return launched.count() > 0; }));
        } else {
            started.readRunningApplications();
        }
        ASSERT_EQ(launched.count(), 1);
        EXPECT_EQ(launched.at(0).at(0).value<RunningApp>().id, alpha.id);
        started.readRunningApplications();
        settle();
        EXPECT_EQ(launched.count(), 1) << "read once";
        EXPECT_EQ(started.runningApplications().size(), 1u);
    }
}

TEST_F(X11WorkspaceTest, AWindowKilledMidHideIsNoError) {
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    EXPECT_TRUE(m_workspace->hide(alpha));
    kill(alpha.pid);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isTerminated(alpha); }));
    EXPECT_FALSE(m_workspace->hide(alpha));
    m_workspace->unhide(alpha);
    m_workspace->withdraw(alpha);
    EXPECT_FALSE(app("corvane-test-alpha"));
}

} // namespace
} // namespace corvane::x11
