// A whole switch on a real X server: the real corvane binary, 10 applications with 5
// windows each in two groups, Alt+2 pressed through XTEST. Measured from the key press
// until the window manager shows every window of the other group iconic: the window
// manager's restores, one activation and its iconifies. For comparison, the same
// 25 windows minimised by an `xdotool windowminimize` loop in the same run, and the
// floor: the window manager's time for the same restores and iconifies sent at once.
// The bench learns of WM_STATE changes from events rather than polling the server,
// which would compete with the window manager for it.
// Run it through bench/run-x11-bench.sh.
#include "core/AppGroup.h"
#include "platform/linux/SettingsPreferencesStore.h"
#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace corvane;

namespace {

constexpr int kApps = 10;
constexpr int kWindowsPerApp = 5;
constexpr int kRounds = 9;

xcb_window_t classOf(x11::X11Connection& x, xcb_window_t window, QByteArray& name) {
    auto property = x11::reply(xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
        nullptr));
    if (!property)
        return 0;
    name = QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()))
               .split('\0')
               .value(1);
    return window;
}

// The windows of BenchApp<first>…BenchApp<last>, from the window manager's list.
std::vector<xcb_window_t> windowsOf(x11::X11Connection& x, int first, int last) {
    std::vector<xcb_window_t> result;
    for (const quint32 window : x.cardinals(x.root(), x.atoms().netClientList, XCB_ATOM_WINDOW)) {
        QByteArray name;
        if (!classOf(x, window, name) || !name.startsWith("BenchApp"))
            continue;
        const int index = name.mid(8).toInt();
        if (index >= first && index <= last)
            result.push_back(window);
    }
    return result;
}

// Whether each watched window is iconic, kept from the windows' PropertyNotify events.
class IconicWatch {
public:
    explicit IconicWatch(x11::X11Connection& x)
        : m_x(x) {
        QObject::connect(&x, &x11::X11Connection::event, [this](const xcb_generic_event_t* event) {
            if (event->response_type != XCB_PROPERTY_NOTIFY)
                return;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->atom == m_x.atoms().wmState && m_iconic.count(notify->window) != 0)
                m_iconic[notify->window] = read(notify->window);
        });
    }

    void watch(const std::vector<xcb_window_t>& windows) {
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        for (const xcb_window_t window : windows)
            xcb_change_window_attributes(m_x.get(), window, XCB_CW_EVENT_MASK, &mask);
        for (const xcb_window_t window : windows)
            m_iconic[window] = read(window);
    }

    bool all(const std::vector<xcb_window_t>& windows, bool iconic) const {
        return std::all_of(windows.begin(), windows.end(),
                           [&](xcb_window_t window) { return m_iconic.at(window) == iconic; });
    }

private:
    bool read(xcb_window_t window) {
        const auto state = m_x.cardinals(window, m_x.atoms().wmState, m_x.atoms().wmState);
        return !state.empty() && state.front() == 3;
    }

    x11::X11Connection& m_x;
    std::map<xcb_window_t, bool> m_iconic;
};

// Runs the event loop until `done` holds, waking only for events; false after 10 s.
template <class Predicate>
bool waitUntil(Predicate done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Presses and releases Alt+`key` through XTEST, as a keyboard would.
void pressAlt(x11::X11Connection& x, xcb_keysym_t key) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x.get());
    const auto code = [&](xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    };
    const xcb_keycode_t alt = code(0xffe9 /* Alt_L */), digit = code(key);
    xcb_key_symbols_free(symbols);
    for (const auto& [type, keycode] : {std::pair{XCB_KEY_PRESS, alt},
                                        {XCB_KEY_PRESS, digit},
                                        {XCB_KEY_RELEASE, digit},
                                        {XCB_KEY_RELEASE, alt}})
        xcb_test_fake_input(x.get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    x.flush();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int fail(const char* what) {
    std::fprintf(stderr, "x11_switch_bench: %s\n", what);
    return 1;
}

void run(const QString& program, const QStringList& arguments) {
    QProcess::execute(program, arguments);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto x = x11::X11Connection::open();
    if (!x) {
        std::fprintf(stderr, "x11_switch_bench: no X display\n");
        return 1;
    }
    QTemporaryDir home;
    std::vector<AppGroup> groups{{Uuid::random(), "First", {}, std::nullopt},
                                 {Uuid::random(), "Second", {}, std::nullopt}};
    std::vector<QProcess*> clients;
    for (int i = 0; i < kApps; ++i) {
        groups[i < kApps / 2 ? 0 : 1].bundleIDs.push_back("wmclass:BenchApp" + std::to_string(i));
        auto* client = new QProcess(&app);
        client->start(QStringLiteral(CORVANE_HIDE_BENCH),
                      {QStringLiteral("--client"), QStringLiteral("BenchApp%1").arg(i),
                       QString::number(kWindowsPerApp)});
        clients.push_back(client);
    }
    {
        SettingsPreferencesStore store(home.path() + QLatin1String("/config/corvane/corvane.conf"));
        store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    }
    const auto first = [&] { return windowsOf(*x, 0, kApps / 2 - 1); };
    const auto second = [&] { return windowsOf(*x, kApps / 2, kApps - 1); };
    if (!waitUntil([&] { return first().size() + second().size() == kApps * kWindowsPerApp; })) {
        std::fprintf(stderr, "x11_switch_bench: the clients' windows did not appear\n");
        return 1;
    }
    const std::vector<xcb_window_t> firstWindows = first(), secondWindows = second();
    IconicWatch iconic(*x);
    iconic.watch(firstWindows);
    iconic.watch(secondWindows);
    const auto firstGroupShown = [&] {
        return iconic.all(secondWindows, true) && iconic.all(firstWindows, false);
    };

    // The window manager's own share: the same restores and iconifies sent at once, with
    // no switcher waiting in between. Corvane cannot be faster than this.
    const auto restore = [&](const std::vector<xcb_window_t>& windows) {
        for (const xcb_window_t window : windows)
            x->sendToRoot(window, x->atoms().netWmState,
                          {0 /* remove */, x->atoms().netWmStateHidden, 0, 2, 0});
    };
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
        restore(secondWindows);
        iconify(firstWindows);
        x->flush();
        if (!waitUntil([&] { return iconic.all(firstWindows, true); }))
            return fail("the window manager did not iconify the first group");
        floorMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        waitUntil([&] { return iconic.all(secondWindows, false); });
        QThread::msleep(300);
        restore(firstWindows);
        iconify(secondWindows);
        x->flush();
        if (!waitUntil(firstGroupShown))
            return fail("the window manager did not swap the groups back");
    }
    // Corvane hides only what it did not find minimised by another hand.
    restore(secondWindows);
    x->flush();
    waitUntil([&] { return iconic.all(secondWindows, false); });
    QThread::msleep(300);

    QProcess corvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home.path() + QLatin1String("/config"));
    environment.insert("XDG_STATE_HOME", home.path() + QLatin1String("/state"));
    corvane.setProcessEnvironment(environment);
    corvane.start(QStringLiteral(CORVANE_BINARY), {});
    QByteArray log;
    if (!waitUntil([&] {
            corvane.waitForReadyRead(50);
            log += corvane.readAllStandardError();
            return log.contains("Corvane is running");
        })) {
        std::fprintf(stderr, "x11_switch_bench: corvane did not start: %s\n", log.constData());
        return 1;
    }
    pressAlt(*x, '1');
    waitUntil(firstGroupShown);

    std::vector<double> switchMs, xdotoolMs;
    for (int round = 0; round < kRounds; ++round) {
        const auto& hiddenBySwitch = firstWindows;
        QElapsedTimer clock;
        clock.start();
        pressAlt(*x, '2');
        if (!waitUntil([&] { return iconic.all(hiddenBySwitch, true); }))
            return fail("Alt+2 did not hide the first group");
        switchMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);

        pressAlt(*x, '1');
        if (!waitUntil(firstGroupShown))
            return fail("Alt+1 did not bring the first group back");
        // Right after a quick back-and-forth Corvane still undoes a late iconify of its
        // own: the user's minimising starts once that is over.
        QThread::msleep(1100);
        clock.restart();
        for (const xcb_window_t window : hiddenBySwitch)
            run(QStringLiteral("xdotool"),
                {QStringLiteral("windowminimize"), QString::number(window)});
        if (!waitUntil([&] { return iconic.all(hiddenBySwitch, true); }))
            return fail("xdotool did not minimise every window");
        xdotoolMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Minimised by another hand, so not Corvane's to restore: bring them back the
        // way a taskbar would.
        for (const xcb_window_t window : hiddenBySwitch)
            x->sendToRoot(window, x->atoms().netWmState, {0, x->atoms().netWmStateHidden, 0, 2, 0});
        x->flush();
        waitUntil([&] { return iconic.all(firstWindows, false); });
        // A switch from a settled screen: openbox drops an iconify request that arrives
        // while it still animates the window's restore.
        QThread::msleep(300);
    }

    const double switched = median(switchMs), minimised = median(xdotoolMs),
                 floor = median(floorMs);
    std::printf("switch with %d windows in %d apps, median of %d rounds:\n", kApps * kWindowsPerApp,
                kApps, kRounds);
    std::printf("  Alt+2 until the other group's %d windows are iconic  %8.1f ms\n",
                kApps / 2 * kWindowsPerApp, switched);
    std::printf("  the window manager alone: same restores + iconifies  %8.1f ms\n", floor);
    std::printf("  xdotool windowminimize loop over the hidden windows  %8.1f ms\n", minimised);
    std::printf("  ratio switch / window manager alone                  %8.2f\n", switched / floor);
    std::printf("  ratio xdotool / switch                                %8.2f\n",
                minimised / switched);

    corvane.kill();
    corvane.waitForFinished(2000);
    for (QProcess* client : clients) {
        client->kill();
        client->waitForFinished(2000);
    }
    return 0;
}
