// A whole switch under KWin on Wayland: the real corvane binary, 10 Wayland applications
// with 5 windows each in two groups, Alt+2 pressed. Measured from the press until KWin
// reports every window of the other group minimised: the restores, one activation and the
// minimises, through Corvane's script inside KWin. For comparison, the floor: KWin's own
// time for the same restores and minimises sent at once, by a script of the bench's own.
// The press is KWin's global shortcut service invoking Corvane's Alt+2 (what a key press
// reaches after KWin has read it); the windows' states come from the bench's script's
// events, never by polling.
// Run it through scripts/bench.sh, in a KWin session (tests/kwin/kwin-session.sh).
#include "BenchKit.h"
#include "core/AppGroup.h"
#include "platform/kwin/KWinBridge.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>
#include <set>

using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int kApps = 10;
constexpr int kWindowsPerApp = 5;
constexpr int kRounds = 9;

int fail(const char* what) {
    std::fprintf(stderr, "kwin_switch_bench: %s\n", what);
    return 1;
}

QString appId(int app) {
    return QStringLiteral("corvane-bench-%1").arg(app);
}

// Every window of the bench's applications and whether it is minimised, from the script's
// events.
struct Windows {
    std::map<QString, bool> minimised;
    std::map<QString, int> app;

    void note(const bridge::BridgeWindow& window) {
        if (!window.desktopFile.startsWith(QLatin1String("corvane-bench-")))
            return;
        minimised[window.id] = window.minimised;
        app[window.id] = window.desktopFile.mid(14).toInt();
    }
    std::vector<QString> group(int group) const {
        std::vector<QString> ids;
        for (const auto& [id, index] : app)
            if ((index < kApps / 2) == (group == 0))
                ids.push_back(id);
        return ids;
    }
    bool all(const std::vector<QString>& ids, bool down) const {
        return std::all_of(ids.begin(), ids.end(),
                           [&](const QString& id) { return minimised.at(id) == down; });
    }
};

void pressAlt(int digit) {
    static const QString component = [] {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
            QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("getComponent"));
        ask.setArguments({QStringLiteral("io.corvane.Corvane")});
        const QDBusReply<QDBusObjectPath> path = QDBusConnection::sessionBus().call(ask);
        return path.isValid() ? path.value().path() : QString();
    }();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), component,
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
    call.setArguments({QStringLiteral("Alt+%1").arg(digit)});
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QtScheduler scheduler;
    kwin::KWinBridge bridge(QDBusConnection::sessionBus(), scheduler,
                            QStringLiteral("corvane-bench"));
    Windows windows;
    QObject::connect(&bridge, &kwin::KWinBridge::listed,
                     [&](const std::vector<bridge::BridgeWindow>& all) {
                         for (const auto& window : all)
                             windows.note(window);
                     });
    QObject::connect(&bridge, &kwin::KWinBridge::added, [&](const auto& w) { windows.note(w); });
    QObject::connect(&bridge, &kwin::KWinBridge::changed, [&](const auto& w) { windows.note(w); });
    QString error;
    if (!bridge.load(error))
        return fail(qPrintable(error));

    std::vector<QProcess*> apps;
    for (int i = 0; i < kApps; ++i) {
        auto* process = new QProcess(&app);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(CORVANE_KWIN_BENCH_APP),
                       {appId(i), QString::number(kWindowsPerApp)});
        apps.push_back(process);
    }
    const auto stopApps = [&] {
        for (QProcess* process : apps) {
            process->kill();
            process->waitForFinished(2000);
        }
    };
    if (!waitUntil([&] { return windows.minimised.size() == kApps * kWindowsPerApp; }, 30000)) {
        stopApps();
        return fail("the applications' windows did not appear");
    }
    const std::vector<QString> first = windows.group(0), second = windows.group(1);
    const auto firstGroupShown = [&] {
        return windows.all(second, true) && windows.all(first, false);
    };

    // KWin's own share: the same restores and minimises sent at once, nothing in between.
    for (const QString& id : second)
        bridge.minimise(id);
    if (!waitUntil(firstGroupShown))
        return fail("KWin did not minimise the second group");
    std::vector<double> floorMs;
    for (int round = 0; round < kRounds; ++round) {
        settle(300);
        QElapsedTimer clock;
        clock.start();
        for (const QString& id : second)
            bridge.restore(id);
        for (const QString& id : first)
            bridge.minimise(id);
        if (!waitUntil([&] { return windows.all(first, true); }))
            return fail("KWin did not minimise the first group");
        floorMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        waitUntil([&] { return windows.all(second, false); });
        settle(300);
        for (const QString& id : first)
            bridge.restore(id);
        for (const QString& id : second)
            bridge.minimise(id);
        if (!waitUntil(firstGroupShown))
            return fail("KWin did not swap the groups back");
    }
    // Corvane restores only what it minimised itself.
    for (const QString& id : second)
        bridge.restore(id);
    waitUntil([&] { return windows.all(second, false); });

    QTemporaryDir home;
    std::vector<AppGroup> groups{{Uuid::random(), "First", {}, std::nullopt},
                                 {Uuid::random(), "Second", {}, std::nullopt}};
    for (int i = 0; i < kApps; ++i)
        groups[i < kApps / 2 ? 0 : 1].bundleIDs.push_back("wmclass:" + appId(i).toStdString());
    {
        SettingsPreferencesStore store(home.path() + QLatin1String("/config/corvane/corvane.conf"));
        store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    }
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path() + QLatin1String("/config"));
    environment.insert("XDG_STATE_HOME", home.path() + QLatin1String("/state"));
    environment.insert("QT_QPA_PLATFORM", "wayland");
    corvane.setProcessEnvironment(environment);
    corvane.start(QStringLiteral(CORVANE_BINARY), {});
    QByteArray log;
    const bool started = waitUntil([&] {
        corvane.waitForReadyRead(50);
        log += corvane.readAllStandardError();
        return log.contains("Corvane is running");
    });
    const auto stopCorvane = [&] {
        corvane.terminate();
        corvane.waitForFinished(5000);
        stopApps();
    };
    if (!started) {
        std::fprintf(stderr, "kwin_switch_bench: corvane did not start: %s\n", log.constData());
        stopCorvane();
        return 1;
    }
    pressAlt(1);
    waitUntil(firstGroupShown);
    std::vector<double> switchMs;
    for (int round = 0; round < kRounds; ++round) {
        settle(300);
        QElapsedTimer clock;
        clock.start();
        pressAlt(2);
        if (!waitUntil([&] { return windows.all(first, true); })) {
            stopCorvane();
            return fail("Alt+2 did not minimise the first group");
        }
        switchMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        pressAlt(1);
        if (!waitUntil(firstGroupShown)) {
            stopCorvane();
            return fail("Alt+1 did not bring the first group back");
        }
    }
    stopCorvane();
    const std::string figure = "KWin (Wayland) switch: Alt+2 until the other group's " +
                               std::to_string(kApps / 2 * kWindowsPerApp) +
                               " windows are minimised";
    print({figure, "ms", median(switchMs), std::nullopt, "KWin alone: same requests at once",
           median(floorMs), "-"});
    return 0;
}
