// A whole switch on a real X server: the real corvane binary, 10 applications with 5
// windows each in two groups, Alt+2 pressed through XTEST. Measured from the key press
// until the window manager shows every window of the other group iconic: the window
// manager's restores, one activation and its iconifies. For comparison, the same
// 25 windows minimised by an `xdotool windowminimize` loop in the same run, and the
// floor: the window manager's time for the same restores and iconifies sent at once.
// The bench learns of WM_STATE changes from events rather than polling the server,
// which would compete with the window manager for it.
// Run it through scripts/bench.sh.
#include "BenchKit.h"
#include "core/AppGroup.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int kApps = 10;
constexpr int kWindowsPerApp = 5;
constexpr int kRounds = 9;

int fail(const char* what) {
    std::fprintf(stderr, "x11_switch_bench: %s\n", what);
    return 1;
}

void run(const QString& program, const QStringList& arguments) {
    QProcess::execute(program, arguments);
}

// Runs `binary` on the user's groups and times Alt+2 until the first group is iconic,
// with an xdotool loop minimising the same windows in between as the baseline.
struct Switches {
    double switchMs = -1, xdotoolMs = -1;
};

Switches measure(const QString& binary, x11::X11Connection& x, const QTemporaryDir& home,
                 IconicWatch& iconic, const std::vector<xcb_window_t>& firstWindows,
                 const std::vector<xcb_window_t>& secondWindows) {
    const auto firstGroupShown = [&] {
        return iconic.all(secondWindows, true) && iconic.all(firstWindows, false);
    };
    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path() + QLatin1String("/config"));
    environment.insert("XDG_STATE_HOME", home.path() + QLatin1String("/state"));
    corvane.setProcessEnvironment(environment);
    corvane.start(binary, {});
    QByteArray log;
    const bool started = waitUntil([&] {
        corvane.waitForReadyRead(50);
        log += corvane.readAllStandardError();
        return log.contains("Corvane is running");
    });
    const auto stop = [&](const char* what) {
        if (what)
            fail(what);
        corvane.terminate();
        corvane.waitForFinished(2000);
        return Switches{};
    };
    if (!started) {
        std::fprintf(stderr, "x11_switch_bench: corvane did not start: %s\n", log.constData());
        return stop(nullptr);
    }
    pressAlt(x, '1');
    waitUntil(firstGroupShown);

    std::vector<double> switchMs, xdotoolMs;
    for (int round = 0; round < kRounds; ++round) {
        const auto& hiddenBySwitch = firstWindows;
        QElapsedTimer clock;
        clock.start();
        pressAlt(x, '2');
        if (!waitUntil([&] { return iconic.all(hiddenBySwitch, true); }))
            return stop("Alt+2 did not hide the first group");
        switchMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);

        pressAlt(x, '1');
        if (!waitUntil(firstGroupShown))
            return stop("Alt+1 did not bring the first group back");
        // Right after a quick back-and-forth Corvane still undoes a late iconify of its
        // own: the user's minimising starts once that is over.
        QThread::msleep(1100);
        clock.restart();
        for (const xcb_window_t window : hiddenBySwitch)
            run(QStringLiteral("xdotool"),
                {QStringLiteral("windowminimize"), QString::number(window)});
        if (!waitUntil([&] { return iconic.all(hiddenBySwitch, true); }))
            return stop("xdotool did not minimise every window");
        xdotoolMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Minimised by another hand, so not Corvane's to restore: bring them back the
        // way a taskbar would.
        restore(x, hiddenBySwitch);
        waitUntil([&] { return iconic.all(firstWindows, false); });
        // A switch from a settled screen: openbox drops an iconify request that arrives
        // while it still animates the window's restore.
        QThread::msleep(300);
    }
    // The next program starts on the same screen: both groups shown, none minimised.
    stop(nullptr);
    restore(x, secondWindows);
    waitUntil([&] { return iconic.all(firstWindows, false) && iconic.all(secondWindows, false); });
    QThread::msleep(300);
    return {median(switchMs), median(xdotoolMs)};
}

} // namespace

// Usage: x11_switch_bench [CORVANE] [--before EARLIER_CORVANE]
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString binary = QStringLiteral(CORVANE_BINARY), before;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc)
            before = QString::fromLocal8Bit(argv[++i]);
        else
            binary = QString::fromLocal8Bit(argv[i]);
    }
    auto x = x11::X11Connection::open();
    if (!x)
        return fail("no X display");
    QTemporaryDir home;
    std::vector<AppGroup> groups{{Uuid::random(), "First", {}, std::nullopt},
                                 {Uuid::random(), "Second", {}, std::nullopt}};
    for (int i = 0; i < kApps; ++i)
        groups[i < kApps / 2 ? 0 : 1].bundleIDs.push_back("wmclass:BenchApp" + std::to_string(i));
    const std::vector<QProcess*> apps = startApps(&app, kApps, kWindowsPerApp);
    {
        SettingsPreferencesStore store(home.path() + QLatin1String("/config/corvane/corvane.conf"));
        store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    }
    const auto first = [&] { return windowsOf(*x, 0, kApps / 2 - 1); };
    const auto second = [&] { return windowsOf(*x, kApps / 2, kApps - 1); };
    if (!waitUntil([&] { return first().size() + second().size() == kApps * kWindowsPerApp; }))
        return fail("the stand-in applications' windows did not appear");
    const std::vector<xcb_window_t> firstWindows = first(), secondWindows = second();
    IconicWatch iconic(*x);
    iconic.watch(firstWindows);
    iconic.watch(secondWindows);
    const auto firstGroupShown = [&] {
        return iconic.all(secondWindows, true) && iconic.all(firstWindows, false);
    };

    // The window manager's own share: the same restores and iconifies sent at once, with
    // no switcher waiting in between. Corvane cannot be faster than this.
    const auto iconify = [&](const std::vector<xcb_window_t>& windows) {
        for (const xcb_window_t window : windows)
            x->sendToRoot(window, x->atoms().wmChangeState, {3 /* Iconic */, 0, 0, 0, 0});
    };
    iconify(secondWindows);
    x->flush();
    if (!waitUntil(firstGroupShown))
        return fail("the window manager did not iconify the second group");
    std::vector<double> floorMs;
    for (int round = 0; round < kRounds; ++round) {
        QThread::msleep(300);
        QElapsedTimer clock;
        clock.start();
        restore(*x, secondWindows);
        iconify(firstWindows);
        x->flush();
        if (!waitUntil([&] { return iconic.all(firstWindows, true); }))
            return fail("the window manager did not iconify the first group");
        floorMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        waitUntil([&] { return iconic.all(secondWindows, false); });
        QThread::msleep(300);
        restore(*x, firstWindows);
        iconify(secondWindows);
        x->flush();
        if (!waitUntil(firstGroupShown))
            return fail("the window manager did not swap the groups back");
    }
    // Corvane hides only what it did not find minimised by another hand.
    restore(*x, secondWindows);
    x->flush();
    waitUntil([&] { return iconic.all(secondWindows, false); });
    QThread::msleep(300);

    const Switches now = measure(binary, *x, home, iconic, firstWindows, secondWindows);
    const Switches earlier = before.isEmpty()
                                 ? Switches{}
                                 : measure(before, *x, home, iconic, firstWindows, secondWindows);
    stopAll(apps);
    if (now.switchMs < 0 || (!before.isEmpty() && earlier.switchMs < 0))
        return 1;
    const double floor = median(floorMs);
    const auto optional = [&](double value) {
        return before.isEmpty() ? std::nullopt : std::optional<double>(value);
    };
    const std::string figure = "Switch: Alt+2 until the other group's " +
                               std::to_string(kApps / 2 * kWindowsPerApp) + " windows are iconic";
    print({figure, "ms", now.switchMs, optional(earlier.switchMs),
           "xdotool windowminimize loop, same windows", now.xdotoolMs, "-"});
    print({figure, "ms", now.switchMs, optional(earlier.switchMs),
           "window manager alone: same requests at once", floor, "-"});
    return 0;
}
