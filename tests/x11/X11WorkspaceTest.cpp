#include "platform/linux/X11Workspace.h"

#include "X11Session.h"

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
        m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_scheduler);
    }
    void TearDown() override {
        m_workspace.reset();
        X11Session::TearDown();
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
    EXPECT_EQ(report[0].windows[0].rule, MatchRule::StartupWMClass);

    kill(pid);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isTerminated(alpha); }));
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_FALSE(app("corvane-test-alpha"));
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
    ASSERT_TRUE(waitFor([&] { return !m_workspace->isHidden(alpha) && onScreen(alpha); }));
    m_scheduler.advance(1s);
    settle();
    EXPECT_EQ(activeApp(), "corvane-test-beta");
    EXPECT_EQ(activated.count(), 0);
    EXPECT_FALSE(m_workspace->isTerminated(alpha));
}

TEST_F(X11WorkspaceTest, ForcedHideIsUndoneByUnhideAndByTheNextStart) {
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    ASSERT_TRUE(waitFor([&] { return onScreen(alpha); }));

    m_workspace->forceHide(alpha);
    ASSERT_TRUE(waitFor([&] { return !onScreen(alpha); }));
    settle();
    EXPECT_TRUE(m_workspace->isHidden(alpha));
    EXPECT_FALSE(m_workspace->isTerminated(alpha)) << "a withdrawn window still belongs to it";
    m_workspace->unhide(alpha);
    ASSERT_TRUE(
        waitFor([&] { return app("corvane-test-alpha") && onScreen(*app("corvane-test-alpha")); }));

    // Corvane dies with the window withdrawn: the next start brings it back.
    m_workspace->forceHide(*app("corvane-test-alpha"));
    ASSERT_TRUE(waitFor([&] { return !onScreen(*app("corvane-test-alpha")); }));
    m_workspace.reset();
    m_workspace = std::make_unique<X11Workspace>(*m_x, *m_catalog, m_scheduler);
    ASSERT_TRUE(waitFor([&] {
        const auto restarted = app("corvane-test-alpha");
        return restarted && onScreen(*restarted);
    }));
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

TEST_F(X11WorkspaceTest, AWindowKilledMidHideIsNoError) {
    const RunningApp alpha = startTerminal("AlphaTerm", "corvane-test-alpha");
    EXPECT_TRUE(m_workspace->hide(alpha));
    kill(alpha.pid);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isTerminated(alpha); }));
    EXPECT_FALSE(m_workspace->hide(alpha));
    m_workspace->unhide(alpha);
    m_workspace->forceHide(alpha);
    EXPECT_FALSE(app("corvane-test-alpha"));
}

} // namespace
} // namespace corvane::x11
