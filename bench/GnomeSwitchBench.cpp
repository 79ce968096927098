// A whole switch under GNOME Shell on Wayland: the real corvane binary, 10 Wayland
// applications with 5 windows each in two groups, Alt+2 pressed through Mutter's remote
// desktop keyboard. Measured from the press until the Shell has minimised the last window
// of the other group. For comparison, the floor: the extension's own time for the same
// restores and minimises, asked at once by the bench (which holds Corvane's bus name while
// Corvane does not run).
// The Shell stamps the moment the last window goes down itself (a few lines evaluated in
// it, which this throwaway session allows): no polling while a switch runs.
// Run it through scripts/bench.sh, in a GNOME session (tests/gnome/gnome-session.sh).
#include "BenchKit.h"
#include "core/AppGroup.h"
#include "platform/gnome/GnomeShellBridge.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <map>

using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int kApps = 10;
constexpr int kWindowsPerApp = 5;
constexpr int kRounds = 9;

int fail(const char* what) {
    std::fprintf(stderr, "gnome_switch_bench: %s\n", what);
    return 1;
}

QString appId(int app) {
    return QStringLiteral("corvane-bench-%1").arg(app);
}

QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

// Runs JavaScript in the Shell; its result as text, empty on failure.
QString evaluate(const QString& script) {
    const QDBusMessage reply =
        call(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
             QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"), {script});
    return reply.arguments().value(0).toBool() ? reply.arguments().value(1).toString() : QString();
}

// The monotonic clock the Shell's GLib.get_monotonic_time() reads, in microseconds.
qint64 nowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Arms the Shell to stamp the moment every window of the apps `first`..`last` (by app
// ID) is minimised.
void armStamp(int first, int last) {
    evaluate(
        QStringLiteral(
            "(() => { const { GLib } = imports.gi; global.__corvaneBench = 0;"
            "const ours = w => { const m = /^corvane-bench-(\\d+)$/.exec(w.get_wm_class() || '');"
            "return m && +m[1] >= %1 && +m[1] <= %2; };"
            "const windows = global.get_window_actors().map(a => a.meta_window).filter(ours);"
            "const check = () => { if (!global.__corvaneBench && windows.every(w => w.minimized))"
            "global.__corvaneBench = GLib.get_monotonic_time(); };"
            "for (const w of windows) { const id = w.connect('notify::minimized', () => {"
            "check(); }); (global.__corvaneBenchHandlers ||= []).push([w, id]); }"
            "return windows.length; })()")
            .arg(first)
            .arg(last));
}

// The stamp, once every window is down; disarms.
qint64 takeStamp() {
    qint64 stamp = 0;
    waitUntil([&] {
        stamp = evaluate(QStringLiteral("global.__corvaneBench")).toLongLong();
        return stamp > 0;
    });
    evaluate(QStringLiteral("(global.__corvaneBenchHandlers || []).forEach(([w, id]) => "
                            "w.disconnect(id)); global.__corvaneBenchHandlers = []; 0"));
    return stamp;
}

int minimisedCount(int first, int last) {
    return evaluate(QStringLiteral("global.get_window_actors().map(a => a.meta_window).filter("
                                   "w => { const m = /^corvane-bench-(\\d+)$/.exec(w.get_wm_class()"
                                   " || ''); return m && +m[1] >= %1 && +m[1] <= %2 && "
                                   "w.minimized; }).length")
                        .arg(first)
                        .arg(last))
        .toInt();
}

class Keyboard {
public:
    Keyboard() {
        const QDBusMessage created =
            call(kRemote, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kRemote,
                 QStringLiteral("CreateSession"));
        m_session = created.arguments().value(0).value<QDBusObjectPath>().path();
        if (!m_session.isEmpty())
            call(kRemote, m_session, kSession, QStringLiteral("Start"));
    }
    ~Keyboard() {
        if (!m_session.isEmpty())
            call(kRemote, m_session, kSession, QStringLiteral("Stop"));
    }
    bool works() const { return !m_session.isEmpty(); }
    void pressAlt(int digit) {
        const uint alt = 0xffe9, key = 0x30 + uint(digit);
        for (const auto& [keysym, down] :
             {std::pair{alt, true}, {key, true}, {key, false}, {alt, false}})
            call(kRemote, m_session, kSession, QStringLiteral("NotifyKeyboardKeysym"),
                 {keysym, down});
    }

private:
    const QString kRemote = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const QString kSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
    QString m_session;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<QProcess*> apps;
    for (int i = 0; i < kApps; ++i) {
        auto* process = new QProcess(&app);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(CORVANE_GNOME_BENCH_APP),
                       {appId(i), QString::number(kWindowsPerApp)});
        apps.push_back(process);
    }
    const auto stopApps = [&] {
        for (QProcess* process : apps) {
            process->kill();
            process->waitForFinished(2000);
        }
    };
    const int half = kApps / 2;

    // The extension's own share, asked by the bench in Corvane's place.
    std::vector<double> floorMs;
    {
        if (!QDBusConnection::sessionBus().registerService(QStringLiteral("io.corvane.Corvane")))
            return fail("another program holds Corvane's bus name");
        QtScheduler scheduler;
        gnome::GnomeShellBridge bridge(QDBusConnection::sessionBus(), scheduler);
        std::map<QString, int> appOf;
        const auto note = [&](const bridge::BridgeWindow& window) {
            if (window.windowClass.startsWith(QLatin1String("corvane-bench-")))
                appOf[window.id] = window.windowClass.mid(14).toInt();
        };
        QObject::connect(&bridge, &bridge::WindowBridge::listed,
                         [&](const std::vector<bridge::BridgeWindow>& all) {
                             for (const auto& window : all)
                                 note(window);
                         });
        QObject::connect(&bridge, &bridge::WindowBridge::added, note);
        QString error;
        if (bridge.connectToShell(error) != gnome::GnomeShellBridge::Status::Ready)
            return fail(qPrintable(error));
        if (!waitUntil([&] { return appOf.size() == std::size_t(kApps * kWindowsPerApp); },
                       30000)) {
            stopApps();
            return fail("the applications' windows did not appear");
        }
        const auto order = [&](bool firstDown) {
            for (const auto& [id, index] : appOf) {
                if ((index < half) == firstDown)
                    bridge.minimise(id);
                else
                    bridge.restore(id);
            }
        };
        order(false);
        waitUntil([&] { return minimisedCount(half, kApps - 1) == half * kWindowsPerApp; });
        for (int round = 0; round < kRounds; ++round) {
            settle(300);
            armStamp(0, half - 1);
            const qint64 start = nowUs();
            order(true);
            floorMs.push_back(double(takeStamp() - start) / 1000);
            settle(300);
            order(false);
            waitUntil([&] { return minimisedCount(half, kApps - 1) == half * kWindowsPerApp; });
        }
        // Corvane restores only what it minimised itself.
        for (const auto& [id, index] : appOf)
            bridge.restore(id);
        settle(500);
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("io.corvane.Corvane"));
    }

    QTemporaryDir home;
    std::vector<AppGroup> groups{{Uuid::random(), "First", {}, std::nullopt},
                                 {Uuid::random(), "Second", {}, std::nullopt}};
    for (int i = 0; i < kApps; ++i)
        groups[i < half ? 0 : 1].bundleIDs.push_back("wmclass:" + appId(i).toStdString());
    {
        SettingsPreferencesStore store(home.path() + QLatin1String("/config/corvane/corvane.conf"));
        store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    }
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path() + QLatin1String("/config"));
    environment.insert("XDG_STATE_HOME", home.path() + QLatin1String("/state"));
    environment.remove("QT_QPA_PLATFORM");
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
    Keyboard keyboard;
    if (!started || !keyboard.works()) {
        std::fprintf(stderr, "gnome_switch_bench: corvane did not start, or no keyboard: %s\n",
                     log.constData());
        stopCorvane();
        return 1;
    }
    keyboard.pressAlt(1);
    waitUntil([&] { return minimisedCount(half, kApps - 1) == half * kWindowsPerApp; });
    std::vector<double> switchMs;
    for (int round = 0; round < kRounds; ++round) {
        settle(300);
        armStamp(0, half - 1);
        const qint64 start = nowUs();
        keyboard.pressAlt(2);
        switchMs.push_back(double(takeStamp() - start) / 1000);
        settle(300);
        keyboard.pressAlt(1);
        if (!waitUntil([&] { return minimisedCount(half, kApps - 1) == half * kWindowsPerApp; })) {
            stopCorvane();
            return fail("Alt+1 did not bring the first group back");
        }
    }
    stopCorvane();
    const std::string figure = "GNOME (Wayland) switch: Alt+2 until the other group's " +
                               std::to_string(half * kWindowsPerApp) + " windows are minimised";
    print({figure, "ms", median(switchMs), std::nullopt,
           "the extension alone: same requests at once", median(floorMs), "-"});
    return 0;
}
