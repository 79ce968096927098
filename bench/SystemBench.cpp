// The program as a user meets it, on a real X server with 50 windows of 10 stand-in
// applications running, each figure beside a baseline measured in the same run:
//   start-up   exec until the bar's first panel is viewable, against a bare Qt window;
//   idle       context switches of all the program's threads over 10 s without input,
//              bar unfolded and top halves folded, against a bare Qt window;
//   memory     resident memory after start and 100 switches among 10 groups, and what
//              900 more switches add, against a bare Qt window after start;
//   --render   all the images, against the same program answering --version.
// Given an earlier build with --before, every figure is measured for both programs in
// turns, so the two columns share the machine's moods.
// Run it through scripts/bench.sh, which provides Xvfb and openbox.
#include "BenchKit.h"
#include "core/AppGroup.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

using namespace corvane;
using namespace corvane::bench;

namespace {

constexpr int kApps = 10;
constexpr int kWindowsPerApp = 5;
constexpr int kStartRounds = 21;
constexpr int kRenderRounds = 7;
constexpr int kIdleSeconds = 10;

// A program with a home of its own, its groups one per stand-in application.
class Home {
public:
    explicit Home(bool folded) {
        std::vector<AppGroup> groups;
        for (int i = 0; i < kApps; ++i)
            groups.push_back({Uuid::random(),
                              "Group " + std::to_string(i + 1),
                              {"wmclass:BenchApp" + std::to_string(i)},
                              std::nullopt});
        SettingsPreferencesStore store(m_dir.path() +
                                       QLatin1String("/config/corvane/corvane.conf"));
        store.setObject(QStringLiteral("groups"), QByteArray::fromStdString(encodeGroups(groups)));
        store.setObject(QStringLiteral("menuBarFold"),
                        folded ? QStringLiteral("always") : QStringLiteral("never"));
    }

    QProcessEnvironment environment(bool display = true) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"CONFIG", "STATE", "DATA", "CACHE"})
            environment.insert(QStringLiteral("XDG_%1_HOME").arg(QLatin1String(name)),
                               m_dir.path() + QLatin1Char('/') +
                                   QString::fromLatin1(name).toLower());
        if (!display)
            environment.remove(QStringLiteral("DISPLAY"));
        return environment;
    }

private:
    QTemporaryDir m_dir;
};

QList<QByteArray> statusLines(const QString& file) {
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return {};
    return status.readAll().split('\n');
}

qint64 statusValue(const QList<QByteArray>& lines, const QByteArray& name) {
    for (const QByteArray& line : lines)
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Every time any thread of the process was switched out: each wake-up counts once.
qint64 contextSwitches(qint64 pid) {
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto lines = statusLines(tasks.filePath(task) + QLatin1String("/status"));
        total += statusValue(lines, "voluntary_ctxt_switches") +
                 statusValue(lines, "nonvoluntary_ctxt_switches");
    }
    return total;
}

double residentMegabytes(qint64 pid) {
    return static_cast<double>(
               statusValue(statusLines(QStringLiteral("/proc/%1/status").arg(pid)), "VmRSS")) /
           1024.0;
}

// Learns from the server's events when the first top-level window of a process becomes
// viewable (of a program with a bar, the first dock window: Corvane puts up a small
// window of its own first to learn how the window manager behaves). Every window made on
// the root is watched, and at each change the watched windows of that process are asked
// whether they are viewable now.
class ViewableWatch {
public:
    explicit ViewableWatch(x11::X11Connection& x)
        : m_x(x) {
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &mask);
        QObject::connect(&x, &x11::X11Connection::event, [this](const xcb_generic_event_t* event) {
            m_changed = true;
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                const quint32 structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(m_x.get(), created->window, XCB_CW_EVENT_MASK,
                                             &structure);
                m_created.insert(created->window);
            }
        });
        m_tick.setInterval(20);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_changed = true; });
        x.flush();
    }

    // Milliseconds from `exec` until a window of `pid` is viewable; -1 after 10 s. Asked
    // after every event, and at least every 20 ms: the window may have been mapped before
    // its structure events were asked for, and the last event then goes to its frame.
    // Never more often: each asking is a round trip the program measured waits behind.
    double waitViewable(qint64 pid, bool dock, const QElapsedTimer& exec) {
        double viewableAt = -1;
        m_tick.start();
        m_changed = true;
        waitUntil([&] {
            if (viewable(pid, dock))
                viewableAt = static_cast<double>(exec.nsecsElapsed()) / 1e6;
            return viewableAt >= 0;
        });
        m_tick.stop();
        m_created.clear();
        m_awaited.clear();
        return viewableAt;
    }

private:
    bool viewable(qint64 pid, bool dock) {
        if (!m_changed)
            return false;
        m_changed = false;
        // The replies below may pull events off the socket unseen by its notifier.
        m_x.processEventsSoon();
        for (const xcb_window_t window : m_created) {
            if (!isAwaited(window, pid, dock))
                continue;
            const auto attributes = x11::reply(xcb_get_window_attributes_reply(
                m_x.get(), xcb_get_window_attributes(m_x.get(), window), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return true;
        }
        return false;
    }

    // Whether `window` is the kind waited for. Read from its properties until the answer
    // is final, then remembered: the fewer requests, the less the measurement competes
    // with the program for the server. A window of the process may name its type only
    // after it names the process.
    bool isAwaited(xcb_window_t window, qint64 pid, bool dock) {
        if (const auto known = m_awaited.find(window); known != m_awaited.end())
            return known->second;
        const auto owner = m_x.cardinals(window, m_x.atoms().netWmPid, XCB_ATOM_CARDINAL);
        if (owner.empty())
            return false;
        if (owner.front() != static_cast<quint32>(pid))
            return m_awaited[window] = false;
        const auto type = m_x.cardinals(window, m_x.atoms().netWmWindowType, XCB_ATOM_ATOM);
        if (dock && (type.empty() || type.front() != m_x.atoms().netWmWindowTypeDock))
            return false;
        return m_awaited[window] = true;
    }

    x11::X11Connection& m_x;
    QTimer m_tick;
    // An event came, or 20 ms passed, since the windows were last asked about.
    bool m_changed = false;
    std::set<xcb_window_t> m_created;
    std::map<xcb_window_t, bool> m_awaited;
};

struct Program {
    QString path;
    QStringList arguments;
    // Whether its window to wait for is a bar (a dock window) rather than any.
    bool bar = false;
};

// A program running for one measurement, ended (and waited for) when it goes.
class Running {
public:
    Running(const Program& program, const QProcessEnvironment& environment, ViewableWatch& watch) {
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer exec;
        exec.start();
        m_process.start(program.path, program.arguments);
        m_process.waitForStarted();
        m_startMs = watch.waitViewable(m_process.processId(), program.bar, exec);
        if (m_startMs < 0)
            std::fprintf(stderr, "system_bench: %s showed no window\n", qPrintable(program.path));
    }

    ~Running() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    qint64 pid() const { return m_process.processId(); }
    double startMs() const { return m_startMs; }

private:
    QProcess m_process;
    double m_startMs = -1;
};

double idleWakeUpsPerSecond(const Running& running) {
    // What start-up left for later is done by then, and the folded halves have folded.
    settle(2000);
    const qint64 before = contextSwitches(running.pid());
    QThread::sleep(kIdleSeconds);
    return static_cast<double>(contextSwitches(running.pid()) - before) / kIdleSeconds;
}

// Switches among the groups with Alt+1…9 until `count` switches are done, each waited
// for until its windows show and the previous group's are iconic.
class Switcher {
public:
    Switcher(x11::X11Connection& x, IconicWatch& iconic)
        : m_x(x)
        , m_iconic(iconic) {
        for (int i = 0; i < kApps; ++i)
            m_windows.push_back(windowsOf(x, i, i));
    }

    void run(int count) {
        for (int k = 0; k < count; ++k, ++m_done) {
            const int group = m_done % 9;
            pressAlt(m_x, static_cast<xcb_keysym_t>('1' + group));
            const int previous = (m_done + 8) % 9;
            if (!waitUntil(
                    [&] {
                        return m_iconic.all(m_windows[group], false) &&
                               (m_done == 0 || m_iconic.all(m_windows[previous], true));
                    },
                    3000))
                ++m_unfinished;
        }
    }

    int unfinished() const { return m_unfinished; }

private:
    x11::X11Connection& m_x;
    IconicWatch& m_iconic;
    std::vector<std::vector<xcb_window_t>> m_windows;
    int m_done = 0;
    int m_unfinished = 0;
};

// Brings every stand-in window back, as the next program expects to find them.
void restoreAll(x11::X11Connection& x, IconicWatch& iconic) {
    const auto all = windowsOf(x, 0, kApps - 1);
    restore(x, all);
    waitUntil([&] { return iconic.all(all, false); });
    settle(300);
}

// The median of the runs that measured something: a failed run, reported when it
// happened, is no sample.
std::optional<double> medianOrNothing(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty())
        return std::nullopt;
    return median(values);
}

int fail(const char* what) {
    std::fprintf(stderr, "system_bench: %s\n", what);
    return 1;
}

// The measurements, each over this build of Corvane and (when given) an earlier one.
class Bench {
public:
    Bench(x11::X11Connection& x, std::vector<QString> corvanes)
        : m_x(x)
        , m_corvanes(std::move(corvanes))
        , m_iconic(x)
        , m_watch(x) {
        m_iconic.watch(windowsOf(x, 0, kApps - 1));
    }

    void start() {
        std::fprintf(stderr, "system_bench: start-up, %d rounds\n", kStartRounds);
        std::vector<double> bare;
        Samples start(m_corvanes.size());
        // Each round starts with another of the programs: a start right after another
        // program's end (its windows coming back) is measurably slower than one after a
        // pause, and no program should always get the same place.
        const std::size_t programs = m_corvanes.size() + 1;
        for (int round = 0; round < kStartRounds; ++round) {
            for (std::size_t k = 0; k < programs; ++k) {
                const std::size_t p = (k + static_cast<std::size_t>(round)) % programs;
                if (p == 0) {
                    bare.push_back(Running(m_bare, m_unfolded.environment(), m_watch).startMs());
                    settle(300);
                } else {
                    start[p - 1].push_back(
                        Running(corvane(p - 1), m_unfolded.environment(), m_watch).startMs());
                    restoreAll(m_x, m_iconic);
                }
            }
        }
        print(row("Start: exec to the bar's panel viewable, 50 windows running", "ms", start,
                  "bare Qt window: exec to viewable", medianOrNothing(bare),
                  "<= 200 ms, <= 1.5x baseline"));
    }

    void idle() {
        std::fprintf(stderr, "system_bench: idle wake-ups, %d s each\n", kIdleSeconds);
        const double bare =
            idleWakeUpsPerSecond(Running(m_bare, m_unfolded.environment(), m_watch));
        for (const auto& [home, name] :
             {std::pair{&m_unfolded, "bar unfolded"}, std::pair{&m_folded, "top halves folded"}}) {
            Samples idle(m_corvanes.size());
            for (std::size_t c = 0; c < m_corvanes.size(); ++c) {
                idle[c].push_back(
                    idleWakeUpsPerSecond(Running(corvane(c), home->environment(), m_watch)));
                restoreAll(m_x, m_iconic);
            }
            print(row(std::string("Idle wake-ups, ") + name + ", no input", "per s", idle,
                      "bare Qt window", bare, "0"));
        }
    }

    void memory() {
        std::fprintf(stderr, "system_bench: memory over 1,000 switches\n");
        double bare = 0;
        {
            const Running running(m_bare, m_unfolded.environment(), m_watch);
            settle(1000);
            bare = residentMegabytes(running.pid());
        }
        Samples after100(m_corvanes.size()), growth(m_corvanes.size());
        for (std::size_t c = 0; c < m_corvanes.size(); ++c) {
            const Running running(corvane(c), m_unfolded.environment(), m_watch);
            Switcher switcher(m_x, m_iconic);
            switcher.run(100);
            settle(500);
            after100[c].push_back(residentMegabytes(running.pid()));
            switcher.run(900);
            settle(500);
            growth[c].push_back(residentMegabytes(running.pid()) - after100[c].back());
            if (switcher.unfinished() > 0)
                std::fprintf(stderr,
                             "system_bench: %d of 1,000 switches did not finish within 3 s\n",
                             switcher.unfinished());
            restoreAll(m_x, m_iconic);
        }
        print(row("Memory: resident after start + 100 switches, 10 groups", "MB", after100,
                  "bare Qt window after start", bare, "<= 40 MB"));
        print(
            row("Memory: growth from 100 to 1,000 switches", "MB", growth, "-", std::nullopt, "0"));
    }

    void render() {
        std::fprintf(stderr, "system_bench: --render, %d rounds\n", kRenderRounds);
        const auto timed = [&](const QString& program, const QStringList& arguments) {
            QProcess process;
            process.setProcessEnvironment(m_unfolded.environment(false));
            QElapsedTimer clock;
            clock.start();
            process.start(program, arguments);
            if (!process.waitForFinished(60000) || process.exitCode() != 0) {
                std::fprintf(stderr, "system_bench: %s failed\n", qPrintable(program));
                return -1.0;
            }
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        };
        const QTemporaryDir images;
        std::vector<double> version;
        Samples render(m_corvanes.size());
        for (int round = 0; round < kRenderRounds; ++round) {
            version.push_back(timed(m_corvanes[0], {QStringLiteral("--version")}));
            for (std::size_t c = 0; c < m_corvanes.size(); ++c)
                render[c].push_back(
                    timed(m_corvanes[c], {QStringLiteral("--render"), images.path()}));
        }
        print(row("--render: all 21 images written", "ms", render,
                  "the same program answering --version", medianOrNothing(version), "<= 2000 ms"));
    }

private:
    using Samples = std::vector<std::vector<double>>;

    Program corvane(std::size_t c) const { return {m_corvanes[c], {}, true}; }

    Row row(std::string figure, std::string unit, const Samples& samples, std::string baseline,
            std::optional<double> baselineValue, std::string target) const {
        return {std::move(figure),
                std::move(unit),
                medianOrNothing(samples[0]),
                samples.size() > 1 ? medianOrNothing(samples[1]) : std::nullopt,
                std::move(baseline),
                baselineValue,
                std::move(target)};
    }

    x11::X11Connection& m_x;
    const std::vector<QString> m_corvanes;
    IconicWatch m_iconic;
    ViewableWatch m_watch;
    const Home m_unfolded{false}, m_folded{true};
    const Program m_bare{QStringLiteral(CORVANE_BARE_WINDOW), {}};
};

} // namespace

// Usage: system_bench [CORVANE] [--before EARLIER_CORVANE] [--only start|idle|memory|render]...
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<QString> corvanes{QStringLiteral(CORVANE_BINARY)};
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc)
            corvanes.push_back(QString::fromLocal8Bit(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only.insert(argv[++i]);
        else
            corvanes.front() = QString::fromLocal8Bit(argv[i]);
    }
    const auto wanted = [&](const char* name) { return only.empty() || only.count(name) != 0; };
    auto x = x11::X11Connection::open();
    if (!x)
        return fail("no X display");
    const std::vector<QProcess*> apps = startApps(&app, kApps, kWindowsPerApp);
    if (!waitUntil([&] { return windowsOf(*x, 0, kApps - 1).size() == kApps * kWindowsPerApp; }))
        return fail("the stand-in applications' windows did not appear");
    Bench bench(*x, corvanes);
    if (wanted("start"))
        bench.start();
    if (wanted("idle"))
        bench.idle();
    if (wanted("memory"))
        bench.memory();
    stopAll(apps);
    // Without the stand-ins: drawing never looks at the running applications.
    if (wanted("render"))
        bench.render();
    return 0;
}
