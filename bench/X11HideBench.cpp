// How long hiding takes on a real X server: 10 applications with 2 windows each are
// hidden through X11Workspace::hide() (one batch of iconify requests per application, no
// round trip), and, for comparison in the same run, by an `xdotool windowminimize` loop
// over the same 20 windows. Each round ends when the window manager shows all 20 iconic.
// Run it through scripts/bench.sh, which provides Xvfb and openbox.
#include "BenchKit.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace corvane;

namespace {

constexpr int kApps = 10;
constexpr int kWindowsPerApp = 2;
constexpr int kRounds = 15;

// Spins the X connection until `done` holds; returns false after 10 s.
template <class Predicate>
bool spinUntil(x11::X11Connection& x, Predicate done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        x.processEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto x = x11::X11Connection::open();
    if (!x) {
        std::fprintf(stderr, "x11_hide_bench: no X display\n");
        return 1;
    }
    xdg::XdgApplicationCatalog catalog({}, {});
    QtScheduler scheduler;
    x11::X11Workspace workspace(*x, catalog, scheduler);

    const std::vector<QProcess*> clients = bench::startApps(&app, kApps, kWindowsPerApp);
    const auto apps = [&] {
        std::vector<RunningApp> result;
        for (const RunningApp& running : workspace.runningApplications())
            if (running.id && running.id->rfind("wmclass:BenchApp", 0) == 0)
                result.push_back(running);
        return result;
    };
    const auto windowCount = [&] {
        std::size_t count = 0;
        for (const auto& report : workspace.report())
            count += report.windows.size();
        return count;
    };
    if (!spinUntil(*x, [&] { return windowCount() == kApps * kWindowsPerApp; })) {
        std::fprintf(stderr, "x11_hide_bench: the clients' windows did not appear\n");
        return 1;
    }
    const auto allHidden = [&] {
        const auto running = apps();
        return std::all_of(running.begin(), running.end(),
                           [&](const RunningApp& a) { return workspace.isHidden(a); });
    };
    // Every window, not just one of each application.
    const auto allShown = [&] {
        for (const auto& report : workspace.report())
            for (const auto& window : report.windows)
                if (window.iconic)
                    return false;
        return true;
    };
    const auto restore = [&] {
        for (const RunningApp& running : apps())
            workspace.unhide(running);
        spinUntil(*x, allShown);
    };

    std::vector<double> corvaneMs, xdotoolMs;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const RunningApp& running : apps())
            workspace.hide(running);
        if (!spinUntil(*x, allHidden)) {
            std::fprintf(
                stderr,
                "x11_hide_bench: the windows did not all become iconic when hidden by Corvane\n");

            return 1;
        }
        corvaneMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        restore();

        // Right after its own quick hide and restore, Corvane still undoes a late iconify:
        // the other hand's minimising starts once that is over.
        QThread::msleep(1100);
        std::vector<xcb_window_t> windows;
        for (const auto& report : workspace.report())
            for (const auto& window : report.windows)
                windows.push_back(window.window);
        clock.restart();
        for (const xcb_window_t window : windows)
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowminimize"), QString::number(window)});
        if (!spinUntil(*x, allHidden)) {
            std::fprintf(stderr, "x11_hide_bench: the windows did not all become iconic when "
                                 "minimised by xdotool\n");

            return 1;
        }
        xdotoolMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Minimised by another hand, so not Corvane's to restore: bring them back the
        // way a taskbar would.
        bench::restore(*x, windows);
        spinUntil(*x, allShown);
    }

    const double corvane = bench::median(corvaneMs), xdotool = bench::median(xdotoolMs);
    std::fprintf(stderr, "hide: median of %d rounds, until Corvane itself sees all iconic\n",
                 kRounds);
    bench::print({"Hide: " + std::to_string(kApps * kWindowsPerApp) + " windows of " +
                      std::to_string(kApps) + " apps until iconic",
                  "ms", corvane, std::nullopt, "xdotool windowminimize loop, same windows", xdotool,
                  "-"});

    bench::stopAll(clients);
    return 0;
}
