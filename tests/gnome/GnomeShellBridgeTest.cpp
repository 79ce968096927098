#include "GnomeSession.h"
#include "core/AppGroup.h"
#include "core/Uuid.h"
#include "platform/bridge/BridgedAccessibility.h"
#include "platform/bridge/BridgedWorkspace.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace corvane::gnome {
namespace {

class GnomeShellBridgeTest : public GnomeSession {
protected:
    // A call to the extension on a connection of its own: another program on the bus.
    static QDBusMessage callAsStranger(const QString& method, const QVariantList& arguments) {
        QDBusConnection stranger =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/io/corvane/Corvane/Shell"),
            QStringLiteral("io.corvane.Corvane.Shell1"), method);
        message.setArguments(arguments);
        const QDBusMessage reply = stranger.call(message, QDBus::Block, 5000);
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        return reply;
    }
};

TEST_F(GnomeShellBridgeTest, KnowsEachAppWithItsWindowsAndMinimisesOnlyForCorvane) {
    ASSERT_NE(spawn(QStringLiteral("corvane-test-alpha"), 2), 0);
    start();
    ASSERT_TRUE(waitFor([&] { return windowsOf("corvane-test-alpha").size() == 2; }));
    const QString window = windowsOf("corvane-test-alpha").front().id;

    const QDBusMessage refused = callAsStranger(
        QStringLiteral("Minimize"), {QVariant::fromValue(QList<qulonglong>{window.toULongLong()})});
    EXPECT_EQ(refused.errorName(), QStringLiteral("io.corvane.Corvane.Shell1.Error.AccessDenied"));
    EXPECT_FALSE(windowsOf("corvane-test-alpha").front().minimised);

    // Malformed calls get an error, and the Shell goes on serving.
    for (const auto& [method, arguments] : std::vector<std::pair<QString, QVariantList>>{
             {QStringLiteral("Minimize"), {QStringLiteral("not a list")}},
             {QStringLiteral("BindShortcuts"), {QVariant::fromValue(QList<uint>{12})}},
             {QStringLiteral("Activate"), {}}}) {
        const QDBusMessage reply = shell().call(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << method.toStdString();
    }
    userMinimise(window);
    EXPECT_TRUE(waitFor([&] { return windowsOf("corvane-test-alpha").front().minimised; }));
}

// The settings' Accessibility row speaks of the Shell that does the hiding, not of X11.
TEST_F(GnomeShellBridgeTest, HidingAppsIsExplainedAsTheShellsWork) {
    start();
    const bridge::BridgedAccessibility accessibility(*m_workspace);
    EXPECT_TRUE(accessibility.isTrusted());
    for (const QString& text : {accessibility.detail(), accessibility.note(true)}) {
        EXPECT_TRUE(text.contains(QStringLiteral("GNOME Shell"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("X11"))) << text.toStdString();
    }
}

// The extension switched off in GNOME: Corvane says so, its "Turn on" switches it on
// again, and the bridge connects once the extension answers.
TEST_F(GnomeShellBridgeTest, AnExtensionSwitchedOffIsSaidSoAndTurnOnBringsItBack) {
    const auto extensions = [](const char* method) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.gnome.Shell.Extensions"), QLatin1String(method));
        message.setArguments({QStringLiteral("corvane@corvane.io")});
        return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    };
    ASSERT_NE(extensions("DisableExtension").type(), QDBusMessage::ErrorMessage);
    m_catalog = std::make_unique<xdg::XdgApplicationCatalog>(QStringList{}, QStringList{});
    ASSERT_TRUE(
        QDBusConnection::sessionBus().registerService(QStringLiteral("io.corvane.Corvane")));
    GnomeShellBridge bridge(QDBusConnection::sessionBus(), m_scheduler);
    bridge::BridgedWorkspace workspace(bridge, *m_catalog, m_scheduler, QString());
    QString error;
    const auto status = bridge.connectToShell(error);
    if (status != GnomeShellBridge::Status::NoExtension)
        extensions("EnableExtension");
    ASSERT_EQ(status, GnomeShellBridge::Status::NoExtension) << error.toStdString();

    const Workspace::WindowManager off = workspace.windowManager();
    EXPECT_TRUE(off.unavailable.contains(QStringLiteral("which is off")))
        << off.unavailable.toStdString();
    EXPECT_EQ(off.remedy, QStringLiteral("Turn on"));
    int changes = 0;
    QObject::connect(&workspace, &Workspace::windowManagerChanged, [&] { ++changes; });
    workspace.applyRemedy();
    EXPECT_TRUE(waitFor([&] { return workspace.windowManager().unavailable.isEmpty(); }))
        << workspace.windowManager().unavailable.toStdString();
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(workspace.windowManager().remedy.isEmpty());
    // Serving again, as before.
    EXPECT_EQ(bridge.call(QStringLiteral("GetVersion")).arguments().value(0).toUInt(),
              GnomeShellBridge::kVersion);

    // Switched off while Corvane runs: said at once, with its "Turn on", until it is back.
    ASSERT_NE(extensions("DisableExtension").type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(waitFor([&] { return workspace.windowManager().remedy == "Turn on"; }))
        << workspace.windowManager().unavailable.toStdString();
    EXPECT_TRUE(workspace.windowManager().unavailable.contains(QStringLiteral("which is off")));
    ASSERT_NE(extensions("EnableExtension").type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(waitFor([&] { return workspace.windowManager().unavailable.isEmpty(); }));
}

// A GNOME without Corvane's extension (the second session the gnome fixtures start):
// what is missing is said as it is, with no button that could not help, and the real
// program says it once in its log and switches nothing.
class GnomeWithoutExtension : public bridge::BridgedSession {
protected:
    GnomeWithoutExtension()
        : BridgedSession("CORVANE_GNOME_BARE_SESSION") {
        // Started by its own fixture beside the other session, in the build folder.
        if (qEnvironmentVariableIsEmpty("CORVANE_GNOME_BARE_SESSION") &&
            !qEnvironmentVariableIsEmpty("CORVANE_GNOME_SESSION"))
            qputenv("CORVANE_GNOME_BARE_SESSION", GNOME_BARE_SESSION);
    }
    std::unique_ptr<bridge::WindowBridge> makeBridge(bool) override { return nullptr; }
    bool connectBridge(bridge::WindowBridge&, QString&) override { return false; }
};

TEST_F(GnomeWithoutExtension, CorvaneSaysTheExtensionIsMissingOnceAndPretendsNothing) {
    ASSERT_TRUE(
        QDBusConnection::sessionBus().registerService(QStringLiteral("io.corvane.Corvane")));
    {
        GnomeShellBridge bridge(QDBusConnection::sessionBus(), m_scheduler);
        QString error;
        EXPECT_EQ(bridge.connectToShell(error), GnomeShellBridge::Status::NoExtension);
        EXPECT_TRUE(bridge.unavailable().contains(QStringLiteral("not installed")))
            << bridge.unavailable().toStdString();
        EXPECT_TRUE(bridge.remedy().isEmpty());
    }
    QDBusConnection::sessionBus().unregisterService(QStringLiteral("io.corvane.Corvane"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", m_home->path() + QLatin1String("/config"));
    environment.insert("XDG_STATE_HOME", m_home->path() + QLatin1String("/state"));
    environment.remove("QT_QPA_PLATFORM");
    {
        SettingsPreferencesStore preferences(m_home->path() +
                                             QLatin1String("/config/corvane/corvane.conf"));
        const std::vector<AppGroup> groups{{Uuid::random(), "Work", {}, std::nullopt},
                                           {Uuid::random(), "Play", {}, std::nullopt}};
        preferences.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
        preferences.setObject("activeGroup", QString::fromStdString(groups[0].id.string()));
    }
    ASSERT_NO_FATAL_FAILURE(startCorvane(environment));
    // Looking again for the extension every few seconds says nothing more.
    waitFor([] { return false; }, 2500);
    EXPECT_EQ(corvaneLog().count(QStringLiteral("not installed")), 1) << corvaneLog().toStdString();

    // A switch from the command line is refused with the reason, and Work stays active.
    const auto run = [&](const QStringList& arguments) {
        QProcess corvane;
        corvane.setProcessEnvironment(environment);
        corvane.start(QStringLiteral(CORVANE_BINARY), arguments);
        corvane.waitForFinished(10000);
        return std::pair{corvane.exitCode(), QString::fromUtf8(corvane.readAllStandardOutput() +
                                                               corvane.readAllStandardError())};
    };
    const auto [status, said] = run({QStringLiteral("--select"), QStringLiteral("Play")});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said.contains(QStringLiteral("cannot switch groups now")) &&
                said.contains(QStringLiteral("not installed")))
        << said.toStdString();
    EXPECT_TRUE(
        run({QStringLiteral("--groups")}).second.contains(QStringLiteral("Work\t(active)")));
}

// A package installed since the login: its extension on disk, unknown to the Shell, which
// finds extensions only as it starts, and once switched off by the user. "Turn on" puts it
// in the Shell's own settings for the next login, every other entry kept, and from then on
// the bridge says that the next login starts it.
TEST_F(GnomeWithoutExtension, AnExtensionInstalledSinceTheLoginIsTurnedOnForTheNextOne) {
    const auto gsettings = [](const QStringList& arguments) {
        return QProcess::execute(
            QStringLiteral("gsettings"),
            QStringList{QStringLiteral("set"), QStringLiteral("org.gnome.shell")} + arguments);
    };
    // What the Shell itself reads from its settings, as JSON.
    const auto shellSetting = [](const char* key) {
        QDBusMessage eval = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
        eval.setArguments({QStringLiteral("global.settings.get_strv('%1')").arg(key)});
        return QDBusConnection::sessionBus()
            .call(eval, QDBus::Block, 5000)
            .arguments()
            .value(1)
            .toString()
            .toStdString();
    };
    const QString installed =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QLatin1String("/gnome-shell/extensions");
    // The session as it was, for the other tests, however this one ends.
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] {
        QDir(installed + QLatin1String("/corvane@corvane.io")).removeRecursively();
        gsettings({QStringLiteral("enabled-extensions"), QStringLiteral("['corvane@corvane.io']")});
        gsettings({QStringLiteral("disabled-extensions"), QStringLiteral("[]")});
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("io.corvane.Corvane"));
    }};
    ASSERT_EQ(QProcess::execute(QStringLiteral(GNOME_EXTENSION_INSTALL), {installed}), 0);
    ASSERT_EQ(
        gsettings({QStringLiteral("enabled-extensions"), QStringLiteral("['dock@example.org']")}),
        0);
    ASSERT_EQ(gsettings({QStringLiteral("disabled-extensions"),
                         QStringLiteral("['corvane@corvane.io', 'old@example.org']")}),
              0);
    ASSERT_TRUE(
        QDBusConnection::sessionBus().registerService(QStringLiteral("io.corvane.Corvane")));

    GnomeShellBridge bridge(QDBusConnection::sessionBus(), m_scheduler);
    QString error;
    ASSERT_EQ(bridge.connectToShell(error), GnomeShellBridge::Status::NoExtension);
    EXPECT_TRUE(bridge.unavailable().contains(QStringLiteral("GNOME Shell has not loaded")) &&
                bridge.unavailable().contains(QStringLiteral("Turn it on now")))
        << bridge.unavailable().toStdString();
    EXPECT_EQ(bridge.remedy(), QStringLiteral("Turn on"));

    int changes = 0;
    QObject::connect(&bridge, &bridge::WindowBridge::availabilityChanged, [&] { ++changes; });
    bridge.applyRemedy();
    EXPECT_EQ(shellSetting("enabled-extensions"), R"(["dock@example.org","corvane@corvane.io"])");
    EXPECT_EQ(shellSetting("disabled-extensions"), R"(["old@example.org"])");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(bridge.remedy().isEmpty());
    EXPECT_TRUE(bridge.unavailable().contains(QStringLiteral("on but not loaded yet")) &&
                bridge.unavailable().contains(QStringLiteral("log out and in again")))
        << bridge.unavailable().toStdString();
    EXPECT_EQ(bridge.connectToShell(error), GnomeShellBridge::Status::NoExtension)
        << "nothing runs before that login";
}

} // namespace
} // namespace corvane::gnome
