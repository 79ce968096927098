// What the benchmarks that drive a real X server share: the stand-in applications, the
// keyboard, waiting on events, and the rows scripts/bench.sh gathers into its table.
#pragma once

#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace corvane::bench {

double median(std::vector<double> values);

// Runs the event loop until `done` holds, asking after every event and at least every
// 20 ms; false after the timeout. In between it sleeps: a benchmark that spun here would
// compete with what it measures for the processor and the X server.
template <class Predicate>
bool waitUntil(Predicate done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // The overload that takes a time strips WaitForMoreEvents, and would spin.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for `milliseconds`, sleeping between events.
void settle(int milliseconds);

// Starts `apps` stand-in applications, BenchApp0…, each one process with
// `windowsPerApp` plain top-level windows of its own WM_CLASS, alive until killed.
std::vector<QProcess*> startApps(QObject* parent, int apps, int windowsPerApp);
void stopAll(const std::vector<QProcess*>& processes);

// The windows of BenchApp<first>…BenchApp<last>, from the window manager's list.
std::vector<xcb_window_t> windowsOf(x11::X11Connection& x, int first, int last);

// Asks the window manager to show `windows` again the way a taskbar does (dropping
// _NET_WM_STATE_HIDDEN), and sends the requests.
void restore(x11::X11Connection& x, const std::vector<xcb_window_t>& windows);

// Presses and releases Alt+`key` through XTEST, as a keyboard would.
void pressAlt(x11::X11Connection& x, xcb_keysym_t key);

// Whether each watched window is iconic, kept from the windows' PropertyNotify events:
// polling the server would compete with the window manager for it.
class IconicWatch {
public:
    explicit IconicWatch(x11::X11Connection& x);
    void watch(const std::vector<xcb_window_t>& windows);
    bool all(const std::vector<xcb_window_t>& windows, bool iconic) const;

private:
    bool read(xcb_window_t window);

    x11::X11Connection& m_x;
    std::map<xcb_window_t, bool> m_iconic;
};

// One line of the report: a figure of Corvane's (and of an earlier build's, when one is
// compared) beside what the same run measured for its baseline.
struct Row {
    std::string figure;
    std::string unit;
    std::optional<double> value;
    std::optional<double> before;
    std::string baseline;
    std::optional<double> baselineValue;
    std::string target;
};

// On standard output as tab-separated fields after "row", for scripts/bench.sh; the
// rest of a benchmark's output is for a reader.
void print(const Row& row);

} // namespace corvane::bench
