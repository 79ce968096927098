#include "KWinSession.h"
#include "core/AppGroup.h"
#include "core/Uuid.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDir>

#include <algorithm>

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
        const QString config = m_home->path() + QLatin1String("/config");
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

    void TearDown() override {
        if (m_corvane) {
            m_corvane->kill();
            m_corvane->waitForFinished(5000);
        }
        KWinSession::TearDown();
    }

    void startCorvane() {
        m_corvane = std::make_unique<QProcess>();
        m_corvane->setProcessEnvironment(m_environment);
        m_corvane->start(QStringLiteral(CORVANE_BINARY), {});
        ASSERT_TRUE(m_corvane->waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] {
            m_log += QString::fromUtf8(m_corvane->readAllStandardError());
            return m_log.contains(QStringLiteral("Corvane is running"));
        })) << m_log.toStdString();
    }

    void press(const QString& keys) {
        QProcess input;
        input.start(QStringLiteral(FAKE_INPUT_BINARY), {keys});
        ASSERT_TRUE(input.waitForFinished(5000));
        ASSERT_EQ(input.exitCode(), 0) << input.readAllStandardError().toStdString();
    }

    std::vector<KWinWindow> windowsOf(const std::string& id) {
        std::vector<KWinWindow> result;
        for (const auto& entry : m_workspace->report())
            if (entry.app.id == id)
                for (const auto& window : entry.windows)
                    result.push_back(window.window);
        return result;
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

    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_corvane;
    QString m_log;
    std::string m_lastActivated;
};

TEST_F(KWinEndToEnd, AltDigitKeysSwitchBetweenGroupsOfWaylandApps) {
    ASSERT_NE(spawn(QString::fromStdString(kAlpha), 2), 0);
    ASSERT_NE(spawn(QString::fromStdString(kBeta), 1), 0);
    start(QStringLiteral("corvane-observer"));
    QObject::connect(m_workspace.get(), &Workspace::applicationActivated,
                     [&](const RunningApp& app) { m_lastActivated = app.id.value_or(""); });
    ASSERT_TRUE(
        waitFor([&] { return windowsOf(kAlpha).size() == 2 && windowsOf(kBeta).size() == 1; }));
    startCorvane();

    press(QStringLiteral("%1+3").arg(kAlt));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); })) << m_lastActivated;
    press(QStringLiteral("%1+2").arg(kAlt));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kAlpha, kBeta); })) << m_lastActivated;
    m_log += QString::fromUtf8(m_corvane->readAllStandardError());
    EXPECT_FALSE(m_log.contains(QStringLiteral("taken"))) << m_log.toStdString();
}

} // namespace
} // namespace corvane::kwin
