#include "../support/BarGeometry.h"
#include "KWinSession.h"
#include "core/AppGroup.h"
#include "core/Uuid.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <iostream>

namespace corvane::kwin {
namespace {

const std::string kAlpha = "corvane-test-alpha";
const std::string kBeta = "corvane-test-beta";
// Evdev key codes: left Alt, then the digits' row (1 is 2).
constexpr int kAlt = 56;

// The real program in the KWin session, run as a native Wayland client, with two groups
// stored as a previous run would have (First: alpha, Second: beta). The test looks on
// through a script of its own.
class KWinEndToEnd : public KWinSession {
protected:
    void SetUp() override {
        KWinSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // KWin's own: KWin reads the window rule Corvane writes there.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        ASSERT_FALSE(config.isEmpty());
        QFile::remove(config + QLatin1String("/corvane/corvane.conf"));
        {
            SettingsPreferencesStore store(config + QLatin1String("/corvane/corvane.conf"));
            const std::vector<AppGroup> groups{
                {Uuid::random(), "First", {kAlpha}, std::nullopt},
                {Uuid::random(), "Second", {kBeta}, std::nullopt},
            };
            store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
        }
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_DATA_HOME", m_home->path() + QLatin1String("/share"));
        m_environment.insert("XDG_DATA_DIRS", m_home->path() + QLatin1String("/none"));
        m_environment.insert("XDG_CONFIG_HOME", config);
        m_environment.insert("XDG_STATE_HOME", m_home->path() + QLatin1String("/state"));
        m_environment.insert("QT_QPA_PLATFORM", "wayland");
    }

    void press(const QString& keys) {
        QProcess input;
        input.start(QStringLiteral(FAKE_INPUT_BINARY), {keys});
        ASSERT_TRUE(input.waitForFinished(5000));
        ASSERT_EQ(input.exitCode(), 0) << input.readAllStandardError().toStdString();
    }

    std::string describe() {
        std::string text = corvaneLog().toStdString() + "last activated: " + m_lastActivated;
        for (const std::string& id : {kAlpha, kBeta})
            for (const bridge::BridgeWindow& window : windowsOf(id))
                text += "\n  " + id + (window.minimised ? " minimised" : " on screen");
        return text;
    }

    // Only `shown`'s windows are on screen of the two apps, and `shown` is active.
    bool onlyOnScreen(const std::string& shown, const std::string& hidden) {
        const auto on = windowsOf(shown);
        const auto off = windowsOf(hidden);
        return !on.empty() && !off.empty() &&
               std::none_of(on.begin(), on.end(), [](const auto& w) { return w.minimised; }) &&
               std::all_of(off.begin(), off.end(), [](const auto& w) { return w.minimised; }) &&
               m_lastActivated == shown;
    }

    // Corvane's bar panels as KWin has them, left one first.
    std::vector<bridge::BridgeWindow> bar() {
        std::vector<bridge::BridgeWindow> panels;
        for (const bridge::BridgeWindow& window : windows())
            if (window.title.startsWith(QLatin1String("Corvane bar")) && !window.frame.isEmpty())
                panels.push_back(window);
        std::sort(panels.begin(), panels.end(),
                  [](const auto& a, const auto& b) { return a.frame.x() < b.frame.x(); });
        return panels;
    }

    void startWithAlphaAndMaximisedBeta() {
        ASSERT_NE(spawn(QString::fromStdString(kAlpha), 2), 0);
        ASSERT_NE(spawn(QString::fromStdString(kBeta), 1, true), 0);
        start(QStringLiteral("corvane-observer"));
        QObject::connect(m_workspace.get(), &Workspace::applicationActivated,
                         [&](const RunningApp& app) { m_lastActivated = app.id.value_or(""); });
        QObject::connect(m_bridge.get(), &KWinBridge::activated,
                         [&](const QString& window) { m_activatedWindows.push_back(window); });
        ASSERT_TRUE(
            waitFor([&] { return windowsOf(kAlpha).size() == 2 && windowsOf(kBeta).size() == 1; }));
        startCorvane(m_environment);
        // Up once KWin applies Corvane's rule to its bar (it reads its rules a moment after
        // Corvane writes them).
        ASSERT_TRUE(waitFor([&] {
            const auto panels = bar();
            return !panels.empty() && std::all_of(panels.begin(), panels.end(), [](const auto& p) {
                return p.above && p.skipTaskbar;
            });
        }));
    }

    void pause(int milliseconds) {
        waitFor([] { return false; }, milliseconds);
    }

    QProcessEnvironment m_environment;
    std::string m_lastActivated;
    std::vector<QString> m_activatedWindows;
};

TEST_F(KWinEndToEnd, AltDigitKeysSwitchBetweenGroupsOfWaylandApps) {
    startWithAlphaAndMaximisedBeta();
    press(QStringLiteral("%1+3").arg(kAlt));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); })) << describe();
    press(QStringLiteral("%1+2").arg(kAlt));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kAlpha, kBeta); })) << describe();
    EXPECT_FALSE(corvaneLog().contains(QStringLiteral("taken"))) << corvaneLog().toStdString();
}

TEST_F(KWinEndToEnd, TheBarStaysAboveUnfocusedAndOutOfTheTaskManagerAndAClickSwitches) {
    startWithAlphaAndMaximisedBeta();
    press(QStringLiteral("%1+3").arg(kAlt));
    ASSERT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); }));
    std::vector<bridge::BridgeWindow> halves;
    // Placed, and done growing to their content: the same frames a moment apart.
    std::vector<QRect> frames;
    ASSERT_TRUE(waitFor([&] {
        const std::vector<QRect> before = frames;
        pause(200);
        halves = bar();
        frames.clear();
        for (const bridge::BridgeWindow& half : halves)
            frames.push_back(half.frame);
        return halves.size() == 2 && halves[0].frame.y() == 0 && halves[1].frame.y() == 0 &&
               frames == before;
    })) << halves.size()
        << " bar windows";
    // The two halves meet around the top centre, over the maximised window.
    EXPECT_LT(halves[0].frame.right(), 640);
    EXPECT_GE(halves[1].frame.left(), 640);
    for (const bridge::BridgeWindow& half : halves) {
        EXPECT_TRUE(half.above);
        EXPECT_TRUE(half.skipTaskbar);
        EXPECT_EQ(half.desktop, -1);
    }

    // Drawn over the maximised window: the bar's dark ground at the groups half's edge,
    // the window's light one just below. KWin 6 takes screenshots only when it composites
    // with OpenGL, which a KWin without a GPU does not; there the click below, which
    // reaches the bar and not the window under it, has to show it.
    const QImage shot = screenshot();
    if (shot.isNull() && qEnvironmentVariableIntValue("KDE_SESSION_VERSION") >= 6) {
        std::cout << "KWin " << qgetenv("KDE_SESSION_VERSION").constData()
                  << " took no screenshot: the bar's pixels are not looked at\n";
    } else {
        ASSERT_FALSE(shot.isNull());
        const QRect& left = halves[0].frame;
        EXPECT_LT(qGray(shot.pixel(left.left() + 3, left.center().y())), 80);
        EXPECT_GT(qGray(shot.pixel(left.center().x(), left.bottom() + 6)), 160);
    }

    // The first group's pill: the groups half's second last pill (its last is the add tile's
    // neighbour, "Second").
    const QRect& groups = halves[0].frame;
    const int x = pillCentre(groups, 1);
    press(QStringLiteral("click:%1,%2").arg(x).arg(groups.center().y()));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kAlpha, kBeta); })) << describe();
    // Not at map, not on the click.
    for (const bridge::BridgeWindow& half : halves)
        EXPECT_EQ(std::count(m_activatedWindows.begin(), m_activatedWindows.end(), half.id), 0);
}

TEST_F(KWinEndToEnd, AppsListsTheWindowsAsKWinReportsThemBesideARunningCorvane) {
    startWithAlphaAndMaximisedBeta();
    QProcess apps;
    apps.setProcessEnvironment(m_environment);
    apps.start(QStringLiteral(CORVANE_BINARY), {QStringLiteral("--apps")});
    ASSERT_TRUE(apps.waitForFinished(10000));
    EXPECT_EQ(apps.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(apps.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("corvane-test-alpha  by application-id  Wayland")).size(),
              2)
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Corvane bar")).size(), 0) << "Corvane's own windows";
    // The running Corvane still switches: its script was left alone.
    press(QStringLiteral("%1+3").arg(kAlt));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); }));
}

} // namespace
} // namespace corvane::kwin
