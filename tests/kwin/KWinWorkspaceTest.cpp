#include "KWinSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <algorithm>

namespace corvane::kwin {
namespace {

const std::string kAlpha = "corvane-test-alpha";
const std::string kBeta = "corvane-test-beta";

class KWinWorkspaceTest : public KWinSession {
protected:
    bool allMinimised(const std::string& id, bool minimised) {
        const auto windows = windowsOf(id);
        return !windows.empty() && std::all_of(windows.begin(), windows.end(), [&](const auto& w) {
            return w.minimised == minimised;
        });
    }
    void startWithAlphaAndBeta() {
        ASSERT_NE(spawn(QString::fromStdString(kAlpha), 2), 0);
        ASSERT_NE(spawn(QString::fromStdString(kBeta), 1), 0);
        start();
        ASSERT_TRUE(waitFor([&] {
            return windowsOf(kAlpha).size() == 2 && windowsOf(kBeta).size() == 1;
        })) << m_workspace->runningApplications().size()
            << " applications";
    }
};

TEST_F(KWinWorkspaceTest, KnowsEachAppByItsDesktopFileWithItsWindows) {
    startWithAlphaAndBeta();
    const auto alpha = app(kAlpha);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->policy, ActivationPolicy::Regular);
    EXPECT_GT(alpha->pid, 0);
    for (const auto& entry : m_workspace->report()) {
        if (entry.app.id == kAlpha) {
            for (const auto& window : entry.windows)
                EXPECT_EQ(window.rule, xdg::MatchRule::ApplicationId);
        }
    }

    // Launched and terminated as its windows come and go.
    std::vector<RunningApp> terminated;
    QObject::connect(m_workspace.get(), &Workspace::applicationTerminated,
                     [&](const RunningApp& app) { terminated.push_back(app); });
    m_clients.front()->kill();
    ASSERT_TRUE(waitFor([&] { return !app(kAlpha); }));
    EXPECT_TRUE(m_workspace->isTerminated(*alpha));
    ASSERT_EQ(terminated.size(), 1u);
    EXPECT_EQ(terminated.front().id, kAlpha);
}

TEST_F(KWinWorkspaceTest, UnhideRestoresOnlyWhatHideMinimisedWithoutActivating) {
    startWithAlphaAndBeta();
    ASSERT_TRUE(app(kAlpha) && app(kBeta));
    const RunningApp alpha = *app(kAlpha);
    const RunningApp beta = *app(kBeta);
    ASSERT_TRUE(m_workspace->hide(alpha));
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha); }));
    EXPECT_TRUE(allMinimised(kAlpha, true));
    // The user's own minimise: it stays.
    userMinimise(windowsOf(kBeta).front().id);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(beta); }));

    int activations = 0;
    QObject::connect(m_workspace.get(), &Workspace::applicationActivated,
                     [&](const RunningApp&) { ++activations; });
    bool unhidden = false;
    m_workspace->unhide(alpha);
    m_workspace->unhide(beta);
    m_workspace->whenUnhidden([&] { unhidden = true; });
    ASSERT_TRUE(waitFor([&] { return unhidden; }));
    EXPECT_TRUE(allMinimised(kAlpha, false));
    EXPECT_TRUE(allMinimised(kBeta, true));
    EXPECT_EQ(activations, 0) << "a restore must not activate";
    EXPECT_FALSE(m_workspace->pidsWithWindowsOnScreen().count(beta.pid));
    EXPECT_TRUE(m_workspace->pidsWithWindowsOnScreen().count(alpha.pid));
}

TEST_F(KWinWorkspaceTest, ARestoreWinsOverAHideStillOnItsWay) {
    startWithAlphaAndBeta();
    ASSERT_TRUE(app(kAlpha));
    const RunningApp alpha = *app(kAlpha);
    // Both in one turn of the event loop, and again a turn apart: the newest wins.
    m_workspace->hide(alpha);
    m_workspace->unhide(alpha);
    bool unhidden = false;
    m_workspace->whenUnhidden([&] { unhidden = true; });
    ASSERT_TRUE(waitFor([&] { return unhidden; }));
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(allMinimised(kAlpha, false));

    m_workspace->hide(alpha);
    waitFor([] { return false; }, 1);
    m_workspace->unhide(alpha);
    unhidden = false;
    m_workspace->whenUnhidden([&] { unhidden = true; });
    ASSERT_TRUE(waitFor([&] { return unhidden && allMinimised(kAlpha, false); }));
}

TEST_F(KWinWorkspaceTest, OpenActivatesTheAppsWindowAndBringsItBack) {
    startWithAlphaAndBeta();
    ASSERT_TRUE(app(kAlpha));
    const RunningApp alpha = *app(kAlpha);
    m_workspace->hide(alpha);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha); }));
    std::optional<RunningApp> activated;
    QObject::connect(m_workspace.get(), &Workspace::applicationActivated,
                     [&](const RunningApp& app) { activated = app; });
    bool opened = false;
    m_workspace->open({kAlpha, {}, {}}, [&] { opened = true; });
    ASSERT_TRUE(waitFor([&] { return opened && activated; }));
    EXPECT_EQ(activated->handle, alpha.handle);
}

TEST_F(KWinWorkspaceTest, ARestartedCorvaneRestoresWhatTheCrashedOneHid) {
    startWithAlphaAndBeta();
    ASSERT_TRUE(app(kAlpha));
    const RunningApp alpha = *app(kAlpha);
    m_workspace->setSwitching(true);
    m_workspace->hide(alpha);
    ASSERT_TRUE(waitFor([&] { return m_workspace->isHidden(alpha); }));
    // The user's own minimise, which a restart must leave alone.
    userMinimise(windowsOf(kBeta).front().id);
    ASSERT_TRUE(waitFor([&] { return allMinimised(kBeta, true); }));
    crash();

    start();
    EXPECT_TRUE(m_workspace->switchWasCutShort());
    ASSERT_TRUE(waitFor([&] { return app(kAlpha) && app(kBeta); }));
    m_workspace->unhide(*app(kAlpha));
    m_workspace->unhide(*app(kBeta));
    ASSERT_TRUE(waitFor([&] { return allMinimised(kAlpha, false); }));
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(allMinimised(kBeta, true));
}

TEST_F(KWinWorkspaceTest, OnlyKWinMayCallTheBridge) {
    start();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QDBusConnection::sessionBus().baseService(), QStringLiteral("/io/corvane/Corvane/KWin"),
        QStringLiteral("io.corvane.Corvane.KWin"), QStringLiteral("takeOrders"));
    // From another connection of this process: a stranger to the bridge.
    QDBusConnection stranger =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    QDBusPendingCall answer = stranger.asyncCall(call, 4000);
    ASSERT_TRUE(waitFor([&] { return answer.isFinished(); }));
    EXPECT_TRUE(answer.isError());
    EXPECT_EQ(answer.error().type(), QDBusError::AccessDenied);
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

} // namespace
} // namespace corvane::kwin
