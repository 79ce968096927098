#include "../support/BarGeometry.h"
#include "X11Session.h"
#include "core/AppGroup.h"
#include "platform/Platform.h"
#include "platform/x11/WithdrawnWindowJournal.h"
#include "platform/x11/X11HotKeyService.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <functional>
#include <pwd.h>
#include <random>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace corvane::x11 {
namespace {

// The real program in the test's X session: three terminals with desktop entries, two
// groups stored as a previous run would have, and Alt+digit pressed through XTEST.
class EndToEnd : public X11Session {
protected:
    void SetUp() override {
        X11Session::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString data = m_home->path() + QLatin1String("/e2e-data");
        for (const char* name : {"One", "Two", "Three"}) {
            const QString id = QStringLiteral("e2e-%1").arg(QString::fromLatin1(name).toLower());
            QDir().mkpath(data + QLatin1String("/applications"));
            QFile entry(data + QLatin1String("/applications/") + id + QLatin1String(".desktop"));
            ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
            entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n"
                                       "Exec=xterm -class %1Term\nStartupWMClass=%1Term\n")
                            .arg(QString::fromLatin1(name))
                            .toUtf8());
        }
        const QString config = m_home->path() + QLatin1String("/e2e-config");
        {
            SettingsPreferencesStore store(config + QLatin1String("/corvane/corvane.conf"));
            const std::vector<AppGroup> groups{
                {Uuid::random(), "First", {"e2e-one"}, std::nullopt},
                {Uuid::random(), "Second", {"e2e-two", "e2e-three"}, std::nullopt},
            };
            store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
        }
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_DATA_HOME", data);
        m_environment.insert("XDG_DATA_DIRS", m_home->path() + QLatin1String("/none"));
        m_environment.insert("XDG_CONFIG_HOME", config);
        m_environment.insert("QT_QPA_PLATFORM", "xcb");

        m_one = window("OneTerm");
        m_two = window("TwoTerm");
        m_three = window("ThreeTerm");
    }

    void TearDown() override {
        if (m_corvane) {
            m_corvane->kill();
            m_corvane->waitForFinished(5000);
        }
        if (m_bus) {
            m_bus->kill();
            m_bus->waitForFinished(5000);
        }
        X11Session::TearDown();
    }

    // A private session bus for the program and its command line.
    void startSessionBus() {
        m_bus = std::make_unique<QProcess>();
        m_bus->start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_bus->waitForReadyRead(5000));
        m_environment.insert("DBUS_SESSION_BUS_ADDRESS",
                             QString::fromUtf8(m_bus->readLine()).trimmed());
    }

    // Runs `corvane` with the given arguments to its end; its exit code and its output
    // (standard output first). `withoutDisplay`: as from a terminal with no display (an ssh
    // session, a script).
    std::pair<int, QString> command(const QStringList& arguments, bool withoutDisplay = false) {
        QProcess process;
        QProcessEnvironment environment = m_environment;
        if (withoutDisplay)
            environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORVANE_BINARY), arguments);
        EXPECT_TRUE(process.waitForFinished(10000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() +
                                                      process.readAllStandardError())};
    }

    xcb_window_t window(const QString& windowClass) {
        spawnTerminal(windowClass);
        xcb_window_t found = 0;
        EXPECT_TRUE(waitFor([&] {
            found = managedWindow(windowClass);
            return found != 0 && viewable(found);
        })) << windowClass.toStdString();
        return found;
    }

    // A second terminal of the first group's application, once it is on screen; 0 when
    // none came.
    xcb_window_t secondTerminal() {
        spawnTerminal(QStringLiteral("OneTerm"));
        xcb_window_t second = 0;
        EXPECT_TRUE(waitFor([&] {
            for (const quint32 each :
                 m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW))
                if (each != m_one && each != m_two && each != m_three && viewable(each))
                    second = each;
            return second != 0;
        }));
        return second;
    }

    // Whether a session bus launched for this display runs: the bus library's autolaunch
    // owns this selection, named after the user and the machine.
    bool busAutolaunchedOnDisplay() {
        QFile machine(QStringLiteral("/etc/machine-id"));
        if (!machine.open(QIODevice::ReadOnly))
            machine.setFileName(QStringLiteral("/var/lib/dbus/machine-id"));
        if (!machine.isOpen() && !machine.open(QIODevice::ReadOnly))
            return false; // without a machine ID the bus library launches nothing
        const passwd* user = getpwuid(getuid());
        const QByteArray name = "_DBUS_SESSION_BUS_SELECTION_" +
                                QByteArray(user ? user->pw_name : "") + "_" +
                                machine.readAll().trimmed();
        auto atom = reply(xcb_intern_atom_reply(
            m_x->get(), xcb_intern_atom(m_x->get(), 1, uint16_t(name.size()), name.constData()),
            nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return false;
        auto owner = reply(xcb_get_selection_owner_reply(
            m_x->get(), xcb_get_selection_owner(m_x->get(), atom->atom), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

    // The managed window whose WM_CLASS class is `windowClass`, or 0.
    xcb_window_t managedWindow(const QString& windowClass) {
        const QByteArray wanted = windowClass.toUtf8();
        for (const quint32 window :
             m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW)) {
            auto property = reply(xcb_get_property_reply(
                m_x->get(),
                xcb_get_property(m_x->get(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                nullptr));
            if (!property)
                continue;
            const QByteArray value(static_cast<const char*>(xcb_get_property_value(property.get())),
                                   xcb_get_property_value_length(property.get()));
            if (value.split('\0').value(1) == wanted)
                return window;
        }
        return 0;
    }

    // Corvane's bar panels on screen now, where they are on the root window.
    std::vector<QRect> barFrames() {
        std::vector<QRect> frames;
        // Managed, or left unmanaged: by Corvane under a tiling window manager, or by one
        // that maps docks without managing them (bspwm); those are the root's children.
        auto windows = m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW);
        auto tree = reply(
            xcb_query_tree_reply(m_x->get(), xcb_query_tree(m_x->get(), m_x->root()), nullptr));
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t child = xcb_query_tree_children(tree.get())[i];
            if (std::find(windows.begin(), windows.end(), child) == windows.end())
                windows.push_back(child);
        }
        for (const quint32 window : windows) {
            const auto type = m_x->cardinals(window, m_x->atoms().netWmWindowType, XCB_ATOM_ATOM);
            if (type.empty() || type.front() != m_x->atoms().netWmWindowTypeDock ||
                !viewable(window) || isTestPanel(window))
                continue;
            auto geometry = reply(
                xcb_get_geometry_reply(m_x->get(), xcb_get_geometry(m_x->get(), window), nullptr));
            auto origin = reply(xcb_translate_coordinates_reply(
                m_x->get(), xcb_translate_coordinates(m_x->get(), window, m_x->root(), 0, 0),
                nullptr));
            if (geometry && origin)
                frames.emplace_back(origin->dst_x, origin->dst_y, geometry->width,
                                    geometry->height);
        }
        std::sort(frames.begin(), frames.end(),
                  [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        return frames;
    }

    bool isManaged(xcb_window_t window) {
        const auto clients =
            m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW);
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }

    void xdotool(const QStringList& arguments) {
        spawn(QStringLiteral("xdotool"), arguments);
        m_clients.back()->waitForFinished(5000);
    }

    bool viewable(xcb_window_t window) {
        auto attributes = reply(xcb_get_window_attributes_reply(
            m_x->get(), xcb_get_window_attributes(m_x->get(), window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    xcb_window_t active() {
        const auto values =
            m_x->cardinals(m_x->root(), m_x->atoms().netActiveWindow, XCB_ATOM_WINDOW);
        return values.empty() ? 0 : values.front();
    }

    void startCorvane() {
        m_corvane = std::make_unique<QProcess>();
        m_corvane->setProcessEnvironment(m_environment);
        m_corvane->start(QStringLiteral(CORVANE_BINARY), {});
        ASSERT_TRUE(m_corvane->waitForStarted(5000));
        // Ready once it says so, after the shortcuts are registered.
        ASSERT_TRUE(waitFor([&] {
            m_log += QString::fromUtf8(m_corvane->readAllStandardError());
            return m_log.contains(QStringLiteral("Corvane is running"));
        })) << m_log.toStdString();
    }

    // Starts Corvane with its command line reachable and waits for the two menu-bar halves;
    // their frames, left one first.
    std::vector<QRect> startWithHalves() {
        startSessionBus();
        startCorvane();
        std::vector<QRect> halves;
        EXPECT_TRUE(waitFor([&] {
            halves = barFrames();
            return halves.size() == 2;
        }));
        return halves;
    }

    void press(const char* keys) {
        spawn(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
        m_clients.back()->waitForFinished(5000);
    }

    // Only the given windows are on screen, and one of them is active.
    bool onlyShown(std::initializer_list<xcb_window_t> shown) {
        bool activeShown = false;
        for (const xcb_window_t window : {m_one, m_two, m_three}) {
            const bool expected = std::find(shown.begin(), shown.end(), window) != shown.end();
            if (visibleToUser(window) != expected)
                return false;
            activeShown = activeShown || (expected && active() == window);
        }
        return activeShown;
    }

    // The managed windows titled `title`.
    std::vector<xcb_window_t> windowsNamed(const char* title) {
        std::vector<xcb_window_t> found;
        for (const quint32 window :
             m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW)) {
            auto name = reply(xcb_get_property_reply(
                m_x->get(),
                xcb_get_property(m_x->get(), 0, window, m_x->atoms().netWmName,
                                 m_x->atoms().utf8String, 0, 64),
                nullptr));
            if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                                   xcb_get_property_value_length(name.get())) == title)
                found.push_back(window);
        }
        return found;
    }

    // Where the window is on the screen.
    QRect frame(xcb_window_t window) {
        auto geometry = reply(
            xcb_get_geometry_reply(m_x->get(), xcb_get_geometry(m_x->get(), window), nullptr));
        auto position = reply(xcb_translate_coordinates_reply(
            m_x->get(), xcb_translate_coordinates(m_x->get(), window, m_x->root(), 0, 0), nullptr));
        if (!geometry || !position)
            return {};
        return QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
    }

    // Shows the running Corvane's settings (as starting it again does) and waits for the
    // window; a click at a point of its General tab.
    std::function<void(int, int)> openSettings() {
        command({});
        std::vector<xcb_window_t> settings;
        EXPECT_TRUE(waitFor([&] {
            settings = windowsNamed("General");
            return settings.size() == 1 && viewable(settings[0]);
        }));
        m_settingsWindow = settings.empty() ? QString() : QString::number(settings.front());
        waitFor([] { return false; }, 300); // the window manager has placed and drawn it
        return [this](int x, int y) {
            spawn(QStringLiteral("xdotool"),
                  {"mousemove", "--window", m_settingsWindow, QString::number(x),
                   QString::number(y), "click", "1"});
            m_clients.back()->waitForFinished(5000);
        };
    }

    // What `window` shows in `area` (its own coordinates) now.
    QImage grab(xcb_window_t window, const QRect& area) {
        auto image = reply(xcb_get_image_reply(
            m_x->get(),
            xcb_get_image(m_x->get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                          static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                          static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()),
                          ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4)
            return {};
        // A 24-bit screen keeps each pixel in 32 bits, blue first.
        return QImage(xcb_get_image_data(image.get()), area.width(), area.height(),
                      QImage::Format_RGB32)
            .copy();
    }

    // Corvane's viewable windows that no window manager frames: its tray icon, its menus.
    QStringList unmanagedWindows() {
        spawn(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                          QStringLiteral("^corvane$")});
        m_clients.back()->waitForFinished(5000);
        QStringList unmanaged;
        for (const QString& window :
             QString::fromUtf8(m_clients.back()->readAllStandardOutput()).split('\n')) {
            if (!window.isEmpty() && !isManaged(window.toUInt()) && viewable(window.toUInt()))
                unmanaged.append(window);
        }
        return unmanaged;
    }

    // The tray icon: a window of Corvane's own, embedded in the tray, the first one on
    // screen that the window manager does not manage (the bar's panels are managed). Empty
    // when there is none.
    QString trayIcon() {
        const QStringList unmanaged = unmanagedWindows();
        return unmanaged.isEmpty() ? QString() : unmanaged.front();
    }

    // Clicks the tray icon and waits for its menu, a new window each time it opens: keys
    // pressed before it shows would go nowhere.
    void openTrayMenu(const QString& icon) {
        const QStringList before = unmanagedWindows();
        spawn(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QStringLiteral("--window"), icon, QStringLiteral("4"),
               QStringLiteral("4"), QStringLiteral("click"), QStringLiteral("1")});
        m_clients.back()->waitForFinished(5000);
        EXPECT_TRUE(waitFor([&] {
            const QStringList now = unmanagedWindows();
            return std::any_of(now.begin(), now.end(),
                               [&](const QString& window) { return !before.contains(window); });
        })) << "the tray menu did not open";
    }

    std::string screenState() {
        m_log += QString::fromUtf8(m_corvane->readAllStandardError());
        std::ostringstream out;
        out << "shown " << visibleToUser(m_one) << visibleToUser(m_two) << visibleToUser(m_three)
            << ", active " << active() << " (windows " << m_one << ' ' << m_two << ' ' << m_three
            << ")\n"
            << m_log.toStdString();
        return out.str();
    }

    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_corvane;
    QString m_log;
    QString m_settingsWindow;
    xcb_window_t m_one = 0, m_two = 0, m_three = 0;
};

TEST_F(EndToEnd, AltDigitSwitchesGroups) {
    startCorvane();
    press("alt+2");
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); })) << screenState();
    press("alt+1");
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_one}); })) << screenState();

    // Only two groups: the ninth shortcut selects nothing.
    press("alt+9");
    EXPECT_FALSE(waitFor([&] { return !onlyShown({m_one}); }, 600));

    // Asked to stop, it quits like any program, giving back what it changed.
    m_corvane->terminate();
    ASSERT_TRUE(m_corvane->waitForFinished(5000));
    EXPECT_EQ(m_corvane->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_corvane->exitCode(), 0)
        << (m_log + QString::fromUtf8(m_corvane->readAllStandardError())).toStdString();
}

// Fast fingers on the real program: bursts of Alt+1 and Alt+2 a few tens of milliseconds
// apart end with exactly the last group on screen.
TEST_F(EndToEnd, ABurstOfShortcutsEndsOnTheLastGroup) {
    startCorvane();
    std::mt19937 random(16);
    for (int burst = 0; burst < 3; ++burst) {
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"),
                         QString::number(20 + random() % 100)};
        for (int press = 0; press < 12; ++press)
            keys << (random() % 2 ? QStringLiteral("alt+1") : QStringLiteral("alt+2"));
        xdotool(keys);
        const bool first = keys.last() == QStringLiteral("alt+1");
        EXPECT_TRUE(waitFor([&] {
            return first ? onlyShown({m_one}) : onlyShown({m_two, m_three});
        })) << "burst "
            << burst << ": " << keys.join(' ').toStdString();
    }
}

// However Corvane is told to quit (a signal, the command line, the bar's menu), the
// windows it hid come back before it ends, and a window the user minimised stays down.
TEST_F(EndToEnd, EveryWayToQuitGivesBackTheWindowsItHid) {
    startSessionBus();
    // i3 has no minimising of the user's own.
    const bool userMinimises = !underI3();
    const auto barMenuQuit = [&] {
        std::vector<QRect> halves;
        ASSERT_TRUE(waitFor([&] { return (halves = barFrames()).size() == 2; }));
        const QPoint pill(pillCentre(halves[0], 0), halves[0].center().y());
        const QStringList before = unmanagedWindows();
        xdotool({QStringLiteral("mousemove"), QString::number(pill.x()), QString::number(pill.y()),
                 QStringLiteral("click"), QStringLiteral("3")});
        ASSERT_TRUE(waitFor([&] {
            const QStringList now = unmanagedWindows();
            return std::any_of(now.begin(), now.end(),
                               [&](const QString& window) { return !before.contains(window); });
        })) << "the bar's menu did not open";
        press("Up"); // its last item
        press("Return");
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"SIGTERM", [&] { ::kill(pid_t(m_corvane->processId()), SIGTERM); }},
        {"SIGHUP", [&] { ::kill(pid_t(m_corvane->processId()), SIGHUP); }},
        {"corvane --quit",
         [&] {
             const auto [status, output] = command({"--quit"}, true);
             EXPECT_EQ(status, 0) << output.toStdString();
             EXPECT_TRUE(visibleToUser(m_one)) << "it returns once the windows are back";
         }},
        {"the bar's menu", barMenuQuit},
    };
    for (std::size_t round = 0; round < ways.size(); ++round) {
        const auto& [way, quit] = ways[round];
        SCOPED_TRACE(way);
        m_log.clear();
        startCorvane();
        press("alt+2");
        ASSERT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); })) << screenState();
        const bool mine = userMinimises && round == 0;
        if (mine) {
            xdotool({QStringLiteral("windowminimize"), QString::number(m_three)});
            ASSERT_TRUE(waitFor([&] { return !visibleToUser(m_three); }));
        }
        quit();
        ASSERT_TRUE(m_corvane->waitForFinished(5000));
        EXPECT_EQ(m_corvane->exitCode(), 0) << screenState();
        EXPECT_TRUE(visibleToUser(m_one)) << screenState();
        EXPECT_EQ(visibleToUser(m_three), !mine) << screenState();
        if (mine)
            xdotool({QStringLiteral("windowactivate"), QString::number(m_three)});
        ASSERT_TRUE(waitFor([&] {
            return visibleToUser(m_one) && visibleToUser(m_two) && visibleToUser(m_three);
        })) << screenState();
    }
    EXPECT_EQ(command({"--quit"}).first, 1) << "none runs any more";
}

// The same on real X applications in three groups: bursts of 2 to 8 presses, each 0 to
// 120 ms after the one before, many landing on the iconifies and restores of the last.
// After each burst exactly the last group is on screen, one of its windows active (never
// a panel of the bar's: they take no focus), every other window minimised and still the
// window manager's, none withdrawn; the window the user minimised before Corvane started
// stays minimised all along.
TEST_F(EndToEnd, BurstsOnRealApplicationsEndOnTheLastGroupWithNothingLost) {
    const QString applications = m_environment.value("XDG_DATA_HOME") + "/applications";
    for (const auto& [id, program, windowClass] :
         {std::tuple{"e2e-clock", "xclock", "XClock"}, std::tuple{"e2e-eyes", "xeyes", "XEyes"},
          std::tuple{"e2e-logo", "xlogo", "XLogo"}}) {
        QFile entry(applications + "/" + id + ".desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%1\n"
                                   "StartupWMClass=%2\n")
                        .arg(program, windowClass)
                        .toUtf8());
    }
    {
        SettingsPreferencesStore store(m_environment.value("XDG_CONFIG_HOME") +
                                       "/corvane/corvane.conf");
        const std::vector<AppGroup> groups{
            {Uuid::random(), "First", {"e2e-one", "e2e-clock"}, std::nullopt},
            {Uuid::random(), "Second", {"e2e-two", "e2e-eyes"}, std::nullopt},
            {Uuid::random(), "Third", {"e2e-three", "e2e-logo"}, std::nullopt},
        };
        store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    }
    // A second terminal of the first group's application, which the user minimises
    // (where there is minimising: i3 has none).
    const bool userMinimises = !underI3();
    xcb_window_t minimisedByUser = 0;
    if (userMinimises) {
        minimisedByUser = secondTerminal();
        ASSERT_NE(minimisedByUser, 0u);
    }
    const std::vector<std::vector<xcb_window_t>> members{
        {m_one, window("XClock")}, {m_two, window("XEyes")}, {m_three, window("XLogo")}};
    if (userMinimises) {
        m_x->sendToRoot(minimisedByUser, m_x->atoms().wmChangeState, {3, 0, 0, 0, 0});
        m_x->flush();
        ASSERT_TRUE(waitFor([&] { return !visibleToUser(minimisedByUser); }));
    }
    startCorvane();

    const QString journal =
        WithdrawnWindowJournal::defaultPath(QString::fromStdString(m_x->displayName()));
    const auto settledOn = [&](std::size_t group) {
        bool activeShown = false;
        for (std::size_t each = 0; each < members.size(); ++each)
            for (const xcb_window_t window : members[each]) {
                if (!isManaged(window) || visibleToUser(window) != (each == group))
                    return false;
                activeShown = activeShown || (each == group && active() == window);
            }
        return activeShown &&
               (!userMinimises ||
                (isManaged(minimisedByUser) && !visibleToUser(minimisedByUser))) &&
               !QFile::exists(journal);
    };
    const auto describe = [&] {
        m_log += QString::fromUtf8(m_corvane->readAllStandardError());
        std::ostringstream out;
        for (const auto& group : members)
            for (const xcb_window_t window : group)
                out << ' ' << window << (isManaged(window) ? "" : " unmanaged")
                    << (visibleToUser(window) ? " shown" : "");
        out << ", minimised by the user " << minimisedByUser
            << (isManaged(minimisedByUser) ? "" : " unmanaged")
            << (visibleToUser(minimisedByUser) ? " shown" : "") << ", active " << active()
            << ", journal " << (QFile::exists(journal) ? "kept" : "none");
        return out.str();
    };
    std::mt19937 random(204);
    for (int burst = 0; burst < 12; ++burst) {
        QStringList keys;
        const int presses = 2 + static_cast<int>(random() % 7);
        std::size_t last = 0;
        for (int press = 0; press < presses; ++press) {
            last = random() % members.size();
            keys << QStringLiteral("key") << QStringLiteral("alt+%1").arg(last + 1);
            if (press + 1 < presses)
                keys << QStringLiteral("sleep")
                     << QString::number(static_cast<double>(random() % 121) / 1000.0);
        }
        xdotool(keys);
        ASSERT_TRUE(waitFor([&] { return settledOn(last); }))
            << "burst " << burst << " (" << keys.join(' ').toStdString() << "):" << describe()
            << '\n'
            << m_log.toStdString();
    }
}

// The bar's panels take no focus, not even from a window manager that hands it on to
// the next window in its list when the focused one is minimised (Window Maker gave it to
// a panel, which then stayed the active window): with the last window on screen
// minimised by the user, no panel becomes active, and the next switch brings its group
// forward.
TEST_F(EndToEnd, TheBarsPanelsNeverBecomeTheActiveWindow) {
    if (underI3())
        GTEST_SKIP() << "i3 has no minimising, so the user cannot minimise the last window on "
                        "screen; nor does it manage dock windows, which it never focuses";
    startCorvane();
    ASSERT_TRUE(waitFor([&] { return !barFrames().empty(); }));
    press("alt+1");
    ASSERT_TRUE(waitFor([&] { return onlyShown({m_one}); })) << screenState();
    const auto panelActive = [&] {
        const auto type = m_x->cardinals(active(), m_x->atoms().netWmWindowType, XCB_ATOM_ATOM);
        return !type.empty() && type.front() == m_x->atoms().netWmWindowTypeDock;
    };
    m_x->sendToRoot(m_one, m_x->atoms().wmChangeState, {3, 0, 0, 0, 0});
    m_x->flush();
    ASSERT_TRUE(waitFor([&] { return !visibleToUser(m_one); }));
    EXPECT_FALSE(waitFor(panelActive, 600)) << "a panel is active: " << active();
    press("alt+2");
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); })) << screenState();
    EXPECT_FALSE(panelActive());
}

// The front is the window the user left in front: of two terminals of one application the
// one last used comes back in front, also when the user brought it forward the moment a
// switch had shown its group.
TEST_F(EndToEnd, TheWindowTheUserLeftInFrontComesBackInFront) {
    if (windowManagerName() == QLatin1String("GNOME Shell"))
        GTEST_SKIP() << "open: GNOME Shell focuses each window it restores, some after "
                        "Corvane's own activation, and another terminal of the group can end "
                        "in front";
    const xcb_window_t second = secondTerminal();
    ASSERT_NE(second, 0u);
    startCorvane();
    // Both terminals of the first group, one of them active.
    const auto firstShown = [&] {
        return visibleToUser(m_one) && visibleToUser(second) && !visibleToUser(m_two) &&
               !visibleToUser(m_three) && (active() == m_one || active() == second);
    };
    const auto bringForward = [&](xcb_window_t window) {
        xdotool({QStringLiteral("windowactivate"), QString::number(window)});
        ASSERT_TRUE(waitFor([&] { return active() == window; })) << screenState();
    };
    const auto backToFirst = [&] {
        press("alt+2");
        ASSERT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); })) << screenState();
        press("alt+1");
        EXPECT_TRUE(waitFor(firstShown)) << screenState();
    };
    press("alt+1");
    ASSERT_TRUE(waitFor(firstShown)) << screenState();
    for (const xcb_window_t front : {second, m_one}) {
        SCOPED_TRACE(front == second ? "the second terminal" : "the first terminal");
        bringForward(front);
        backToFirst();
        EXPECT_TRUE(waitFor([&] { return active() == front; })) << screenState();
    }
    // Right after a switch, while it still hides the other group.
    press("alt+2");
    ASSERT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); })) << screenState();
    press("alt+1");
    ASSERT_TRUE(waitFor([&] { return visibleToUser(second); })) << screenState();
    bringForward(second);
    waitFor([] { return false; }, 1200); // the switch is over
    backToFirst();
    EXPECT_TRUE(waitFor([&] { return active() == second; })) << screenState();
}

TEST_F(EndToEnd, AShortcutHeldByAnotherClientIsLoggedAndTheRestWork) {
    X11HotKeyService otherClient(*m_x);
    ASSERT_TRUE(otherClient.grab({Qt::Key_3, Qt::AltModifier}));
    startCorvane();

    press("alt+2");
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); }));
    EXPECT_TRUE(
        m_log.contains(QStringLiteral("Corvane: Alt+3 is taken by another app; shortcut disabled")))
        << m_log.toStdString();
    EXPECT_EQ(m_log.count(QStringLiteral("is taken")), 1) << m_log.toStdString();
}

TEST_F(EndToEnd, TheTrayMenuSwitchesGroupsAndQuits) {
    if (underI3())
        GTEST_SKIP() << "i3 docks trayer out of its client list, where these tests look";
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        GTEST_SKIP() << "no trayer here to hold the tray (Debian 13 and later have none)";
    // GNOME Shell draws its top bar over every window at the top edge, a tray there too.
    const bool shell = windowManagerName() == QLatin1String("GNOME Shell");
    spawn(QStringLiteral("trayer"),
          {QStringLiteral("--edge"), shell ? QStringLiteral("bottom") : QStringLiteral("top"),
           QStringLiteral("--align"), QStringLiteral("right")});
    ASSERT_TRUE(waitFor([&] { return managedWindow(QStringLiteral("trayer")) != 0; }));
    startCorvane();

    QString icon;
    ASSERT_TRUE(waitFor([&] { return !(icon = trayIcon()).isEmpty(); }));
    openTrayMenu(icon);
    // The menu lists First, then Second: choose the second.
    press("Down");
    press("Down");
    press("Return");
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); }));

    // First, Second, "New Group…", "Settings…", "Check for Updates…", "Quit Corvane".
    const auto choose = [&](int item) {
        openTrayMenu(icon);
        for (int i = 0; i < item; ++i)
            press("Down");
        press("Return");
    };
    // "Settings…", twice: one window.
    for (int time = 0; time < 2; ++time) {
        choose(4);
        EXPECT_TRUE(waitFor([&] {
            const auto settings = windowsNamed("General");
            return settings.size() == 1 && viewable(settings[0]);
        })) << "time "
            << time << ": " << windowsNamed("General").size() << " windows";
    }
    choose(6);
    EXPECT_TRUE(m_corvane->waitForFinished(5000));
}

TEST_F(EndToEnd, TheBarHangsFromTheTopSwitchesOnAClickAndFollowsItsChoices) {
    // The desktop's own top panel (the Shell's top bar under GNOME), where the window
    // manager has one: drawn over every window, it would take the halves' clicks.
    const auto workArea = [&] {
        const auto area =
            m_x->cardinals(m_x->root(), m_x->intern("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
        return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]))
                                : QRect(QPoint(0, 0), rootSize());
    };
    const int desktopsTop = workArea().top();
    // Two halves hanging from the top edge, below that panel, meeting at the centre of a
    // screen without notch.
    const std::vector<QRect> halves = startWithHalves();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0].top(), desktopsTop);
    EXPECT_EQ(halves[1].top(), desktopsTop);
    EXPECT_EQ(halves[0].right() + 1, 640);
    EXPECT_EQ(halves[1].left(), 640);
    // The bar keeps no room for itself: the work area it hangs from stays where it was.
    EXPECT_EQ(workArea().top(), desktopsTop);
    for (const quint32 window :
         m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW)) {
        EXPECT_TRUE(
            m_x->cardinals(window, m_x->atoms().netWmStrutPartial, XCB_ATOM_CARDINAL).empty());
        EXPECT_TRUE(m_x->cardinals(window, m_x->atoms().netWmStrut, XCB_ATOM_CARDINAL).empty());
    }
    // On every desktop, above the others, out of taskbars and pagers, never focused.
    const xcb_atom_t skipPager = m_x->intern("_NET_WM_STATE_SKIP_PAGER");
    const xcb_atom_t above = m_x->intern("_NET_WM_STATE_ABOVE");
    EXPECT_TRUE(waitFor([&] {
        for (const quint32 window :
             m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW)) {
            const auto type = m_x->cardinals(window, m_x->atoms().netWmWindowType, XCB_ATOM_ATOM);
            if (type.empty() || type.front() != m_x->atoms().netWmWindowTypeDock)
                continue;
            const auto states = m_x->cardinals(window, m_x->atoms().netWmState, XCB_ATOM_ATOM);
            const auto has = [&](xcb_atom_t state) {
                return std::find(states.begin(), states.end(), state) != states.end();
            };
            if (m_x->cardinals(window, m_x->atoms().netWmDesktop, XCB_ATOM_CARDINAL) !=
                    std::vector<quint32>{0xFFFFFFFF} ||
                !has(m_x->atoms().netWmStateSkipTaskbar) || !has(skipPager) || !has(above))
                return false;
        }
        return true;
    }));

    // The second pill is the last of the groups half.
    const QPoint second(pillCentre(halves[0], 0), halves[0].center().y());
    xdotool({QStringLiteral("mousemove"), QString::number(second.x()), QString::number(second.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); }));
    for (const QRect& frame : barFrames())
        EXPECT_FALSE(frame.contains(second) && active() != m_two && active() != m_three)
            << "the click activated Corvane";

    // A panel of another client's comes along the top edge: the halves move below it, and
    // back once it is gone. (i3 gives docks a strip of its own and tells no one.)
    const bool i3 = underI3();
    if (!i3) {
        const int panel = desktopsTop + 30;
        ASSERT_NE(openTopPanel(panel), 0u);
        std::vector<QRect> moved;
        EXPECT_TRUE(waitFor([&] {
            moved = barFrames();
            return moved.size() == 2 && moved[0].top() == panel && moved[1].top() == panel;
        })) << (moved.empty() ? -1 : moved[0].top());
        closePanels();
        // icewm keeps a gone panel's strip in its work area (`_NET_WORKAREA`), a room no
        // one keeps any more, and lists nothing that would tell Corvane otherwise.
        if (!windowManagerName().startsWith(QLatin1String("IceWM"))) {
            EXPECT_TRUE(waitFor([&] {
                moved = barFrames();
                return moved.size() == 2 && moved[0].top() == desktopsTop &&
                       moved[1].top() == desktopsTop;
            })) << (moved.empty() ? -1 : moved[0].top());
        }
    }

    // Another desktop: the bar stays. (i3 makes a workspace when it is first asked for.)
    if (i3)
        spawn(QStringLiteral("i3-msg"), {QStringLiteral("workspace 2")});
    else
        xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")});
    EXPECT_TRUE(waitFor([&] {
        const auto desktop =
            m_x->cardinals(m_x->root(), m_x->atoms().netCurrentDesktop, XCB_ATOM_CARDINAL);
        return !desktop.empty() && desktop.front() == 1;
    }));
    EXPECT_EQ(barFrames().size(), 2u);
    if (i3)
        spawn(QStringLiteral("i3-msg"), {QStringLiteral("workspace 1")});
    else
        xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")});

    // The edge bar replaces the halves, centred on the bottom edge.
    EXPECT_EQ(command({"--set", "edge=bottom"}).first, 0);
    std::vector<QRect> bars;
    EXPECT_TRUE(waitFor([&] {
        bars = barFrames();
        return bars.size() == 1 && bars[0].bottom() + 1 == 800 &&
               std::abs(bars[0].x() + bars[0].width() / 2 - 640) <= 1;
    })) << (bars.empty() ? QRect() : bars[0]).x()
        << ',' << (bars.empty() ? QRect() : bars[0]).width();

    EXPECT_EQ(command({"--set", "hidden=on"}).first, 0);
    EXPECT_TRUE(waitFor([&] { return barFrames().empty(); }));
    const auto refused = command({"--set", "edge=sideways"});
    EXPECT_EQ(refused.first, 1);
    EXPECT_TRUE(refused.second.contains(QStringLiteral("edge is one of")))
        << refused.second.toStdString();
}

// The bar's panels never become active, and still a pill the pointer rests on shows its
// tooltip, at the top and on an edge, and a press takes it away.
TEST_F(EndToEnd, APillThePointerRestsOnShowsItsTooltip) {
    const std::vector<QRect> halves = startWithHalves();
    ASSERT_EQ(halves.size(), 2u);
    const xcb_atom_t tooltipType = m_x->intern("_NET_WM_WINDOW_TYPE_TOOLTIP");
    const auto tooltip = [&] {
        for (const QString& window : unmanagedWindows()) {
            const auto type =
                m_x->cardinals(window.toUInt(), m_x->atoms().netWmWindowType, XCB_ATOM_ATOM);
            if (!type.empty() && type.front() == tooltipType)
                return frame(window.toUInt());
        }
        return QRect();
    };
    const auto restOn = [&](const QPoint& point) {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x() - 2),
                 QString::number(point.y() - 2)});
        xdotool(
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    };
    const auto near = [](const QRect& shown, const QPoint& pointer) {
        return !shown.isNull() && shown.adjusted(-64, -64, 64, 64).contains(pointer);
    };

    const QPoint first(pillCentre(halves[0], 1), halves[0].center().y());
    restOn(first);
    QRect shown;
    ASSERT_TRUE(waitFor([&] { return near(shown = tooltip(), first); }))
        << "no tooltip by the pill at " << first.x() << ',' << first.y();
    EXPECT_GE(shown.top(), halves[0].bottom()) << "the tooltip hides the bar";
    spawn(QStringLiteral("import"),
          {"-window", "root",
           qEnvironmentVariable("CORVANE_X11_SESSION") + QLatin1String("/tooltip-top.png")});
    m_clients.back()->waitForFinished(10000);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    EXPECT_TRUE(waitFor([&] { return tooltip().isNull(); })) << "a press keeps the tooltip";
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    EXPECT_EQ(command({"--set", "edge=left"}).first, 0);
    std::vector<QRect> bars;
    ASSERT_TRUE(waitFor([&] {
        bars = barFrames();
        return bars.size() == 1 && bars[0].height() > bars[0].width();
    }));
    // The edge bar's first pill: below its top margin, in the middle of its width.
    const QPoint pill(bars[0].center().x(), bars[0].top() + bars[0].width() / 2);
    restOn(pill);
    EXPECT_TRUE(waitFor([&] { return near(tooltip(), pill); }))
        << "no tooltip by the pill at " << pill.x() << ',' << pill.y();
}

TEST_F(EndToEnd, PillsReorderByDraggingAndTakeApplicationsDroppedFromElsewhere) {
    const std::vector<QRect> halves = startWithHalves();
    ASSERT_EQ(halves.size(), 2u);
    const int y = halves[0].center().y();
    const int second = pillCentre(halves[0], 0);
    const int first = pillCentre(halves[0], 1);
    const auto drag = [&](int fromX, int toX) {
        xdotool({QStringLiteral("mousemove"), QString::number(fromX), QString::number(y),
                 QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 6; ++step)
            xdotool({QStringLiteral("mousemove"), QString::number(fromX + (toX - fromX) * step / 6),
                     QString::number(y)});
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    };
    drag(second, first);
    EXPECT_TRUE(waitFor([&] {
        return command({"--groups"}).second.startsWith(QStringLiteral("1\tSecond"));
    })) << command({"--groups"}).second.toStdString();

    // A desktop entry dragged from another application onto First (now second) joins it.
    spawn(QStringLiteral(DRAG_SOURCE_BINARY),
          {m_home->path() + QLatin1String("/e2e-data/applications/e2e-three.desktop")});
    QString source;
    ASSERT_TRUE(waitFor([&] {
        spawn(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                          QStringLiteral("^drag-source$")});
        m_clients.back()->waitForFinished(5000);
        source = QString::fromUtf8(m_clients.back()->readAllStandardOutput()).section('\n', 0, 0);
        return !source.isEmpty() && viewable(source.toUInt());
    }));
    // Between the steps the two programs exchange drag-and-drop messages: give them time.
    const QString pause = QStringLiteral("0.2");
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), source, QStringLiteral("60"),
             QStringLiteral("60"), QStringLiteral("mousedown"), QStringLiteral("1"),
             QStringLiteral("sleep"), pause});
    for (const int x : {500, 560, 600, second - 6, second})
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                 QStringLiteral("sleep"), pause});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    // Alt+2 now shows First with the dropped application.
    EXPECT_TRUE(waitFor([&] {
        press("alt+2");
        return onlyShown({m_one, m_three});
    }));
}

TEST_F(EndToEnd, TheCommandLineReachesTheRunningInstance) {
    startSessionBus();
    EXPECT_EQ(command({"--select", "1"}).first, 1) << "nothing runs yet";
    startCorvane();

    auto [status, output] = command({"--select", "Second"});
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); }));
    std::tie(status, output) = command({"--groups"});
    EXPECT_TRUE(output.startsWith("1\tFirst\n2\tSecond\t(active)\n")) << output.toStdString();
    std::tie(status, output) = command({"--select", "1"});
    EXPECT_TRUE(waitFor([&] { return onlyShown({m_one}); }));

    for (const char* missing : {"3", "Third"}) {
        std::tie(status, output) = command({"--select", missing});
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(output.contains("there is no group")) << output.toStdString();
    }

    // Started again, it hands over to the running one, which shows its settings, and ends.
    std::tie(status, output) = command({});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(output.contains("already running")) << output.toStdString();
    EXPECT_EQ(m_corvane->state(), QProcess::Running);
    std::vector<xcb_window_t> settings;
    ASSERT_TRUE(waitFor([&] {
        settings = windowsNamed("General");
        return settings.size() == 1 && viewable(settings[0]);
    })) << settings.size()
        << " settings windows";

    // Moved, closed and asked for again: one window, where the user left it. (Qt makes a
    // new X window for it each time it is shown after a close.)
    const QString id = QString::number(settings[0]);
    spawn(QStringLiteral("wmctrl"), {"-i", "-r", id, "-e", "0,40,60,-1,-1"});
    QRect placed;
    ASSERT_TRUE(waitFor([&] {
        placed = frame(settings[0]);
        return placed.topLeft() != QPoint(0, 0) && placed.x() < 200;
    }));
    // Window Maker puts the frame, not the window, where a window of StaticGravity asks to
    // be (Qt asks so for a window it shows again where it was): it comes back lower and to
    // the right by its frame's top and left.
    QPoint expected = placed.topLeft();
    if (windowManagerName() == QLatin1String("Window Maker")) {
        const auto extents =
            m_x->cardinals(settings[0], m_x->intern("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        if (extents.size() == 4)
            expected += QPoint(int(extents[0]), int(extents[2]));
    }
    spawn(QStringLiteral("wmctrl"), {"-i", "-c", id});
    ASSERT_TRUE(waitFor([&] { return !viewable(settings[0]); }));
    command({});
    // i3 does not tell its frame's size (_NET_FRAME_EXTENTS): Qt cannot tell the frame's
    // place from the window's there.
    const bool anyPlace = underI3();
    EXPECT_TRUE(waitFor([&] {
        settings = windowsNamed("General");
        return settings.size() == 1 && viewable(settings[0]) &&
               (frame(settings[0]).topLeft() == expected || anyPlace);
    })) << settings.size()
        << " settings windows, the first at "
        << (settings.empty() ? QPoint() : frame(settings[0]).topLeft()).x() << ','
        << (settings.empty() ? QPoint() : frame(settings[0]).topLeft()).y() << " not "
        << expected.x() << ',' << expected.y();
}

// The settings window changes the bar on the screen at once. Its controls sit where the
// General tab lays them out (client coordinates, whatever the window manager's frame).
TEST_F(EndToEnd, TheSettingsWindowHidesAndMovesTheBar) {
    ASSERT_EQ(startWithHalves().size(), 2u);
    const auto click = openSettings();

    click(610, 123); // "Show the group bar"
    EXPECT_TRUE(waitFor([&] { return barFrames().empty(); })) << barFrames().size();
    click(610, 123);
    EXPECT_TRUE(waitFor([&] { return barFrames().size() == 2; })) << barFrames().size();

    click(268, 235); // the thumbnail of the left edge
    EXPECT_TRUE(waitFor([&] {
        const auto frames = barFrames();
        return frames.size() == 1 && frames[0].left() < 40 &&
               frames[0].height() > frames[0].width();
    }));
}

TEST_F(EndToEnd, TheSettingsWindowTurnsOpenAtLoginOnAndOff) {
    ASSERT_EQ(startWithHalves().size(), 2u);
    const auto click = openSettings();
    const QString entry = m_environment.value("XDG_CONFIG_HOME") + "/autostart/" +
                          QLatin1String(kOwnBundleID) + ".desktop";
    // Scrolled to the end, "Open at login" is the last switch but one.
    spawn(QStringLiteral("xdotool"), {"mousemove", "--window", m_settingsWindow, "340", "300",
                                      "click", "--repeat", "15", "5"});
    m_clients.back()->waitForFinished(5000);
    waitFor([] { return false; }, 300);

    click(610, 496);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(entry); }));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    click(610, 496);
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(entry); }));
}

// Scaled by half again on this 1280 × 800 screen, the settings window is taller than the
// screen leaves room for: it fits the screen, and its General tab scrolls down to its last
// button, which works.
TEST_F(EndToEnd, TheSettingsWindowFitsAScaledScreenAndScrollsToItsLastButton) {
    {
        SettingsPreferencesStore store(m_environment.value("XDG_CONFIG_HOME") +
                                       QLatin1String("/corvane/corvane.conf"));
        store.setObject("developerMode", true);
    }
    m_environment.insert("QT_SCALE_FACTOR", "1.5");
    ASSERT_EQ(startWithHalves().size(), 2u);
    const auto click = openSettings();
    const std::vector<xcb_window_t> settings = windowsNamed("General");
    ASSERT_EQ(settings.size(), 1u);
    const QRect placed = frame(settings[0]);
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(placed))
        << placed.x() << ',' << placed.y() << ' ' << placed.width() << " × " << placed.height();
    const auto extents =
        m_x->cardinals(settings[0], m_x->intern("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    const int titleBar = extents.size() == 4 ? int(extents[2]) : 0;
    EXPECT_GE(placed.top(), titleBar) << "the title bar is on the screen";

    const std::size_t prompts = windowsNamed("Corvane").size();
    spawn(QStringLiteral("xdotool"), {"mousemove", "--window", m_settingsWindow, "300", "300",
                                      "click", "--repeat", "20", "5"});
    m_clients.back()->waitForFinished(5000);
    waitFor([] { return false; }, 300);
    // "Show Again…", the last row's button, at the bottom right of the scrolled form.
    click(placed.width() - 144, placed.height() - 56);
    EXPECT_TRUE(waitFor([&] { return windowsNamed("Corvane").size() == prompts + 1; }))
        << "\"Show Again…\" asked nothing";
}

// What a screen reader hears over AT-SPI: each pill as a button named by its group, with
// its shortcut; each app by its name; every control of every settings tab by the words
// beside it, the tabs as page tabs. Window managers have no say in it: read under one.
TEST_F(EndToEnd, AScreenReaderHearsEveryPillTileAndControlByName) {
    if (!qEnvironmentVariable("CORVANE_X11_SESSION").endsWith(QLatin1String("session-openbox")))
        GTEST_SKIP() << "read under openbox only";
    startSessionBus();
    QProcess registry;
    registry.setProcessEnvironment(m_environment);
    registry.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                   {QStringLiteral("--launch-immediately")});
    ASSERT_TRUE(registry.waitForStarted(5000));
    m_environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    startCorvane();
    // Lines of "role, name, description, labels, states" for what is on screen.
    const auto heard = [this] {
        QProcess reader;
        reader.setProcessEnvironment(m_environment);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ATSPI_TREE_SCRIPT), QStringLiteral("corvane")});
        reader.waitForFinished(20000);
        QList<QStringList> lines;
        for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n'))
            if (!line.isEmpty())
                lines << line.split('\t');
        return lines;
    };
    const auto has = [](const QList<QStringList>& lines, const QString& role, const QString& name,
                        const QString& described = {}) {
        return std::any_of(lines.begin(), lines.end(), [&](const QStringList& line) {
            return line.size() >= 3 && line[0] == role && line[1] == name &&
                   line[2].contains(described);
        });
    };
    const auto dump = [](const QList<QStringList>& lines) {
        std::string text;
        for (const QStringList& line : lines)
            text += line.join(QLatin1String(" | ")).toStdString() + '\n';
        return text;
    };
    // Every control on screen has a name to say.
    const auto unnamed = [](const QList<QStringList>& lines) {
        int count = 0;
        for (const QStringList& line : lines)
            count += line.size() >= 2 && line[1].isEmpty() &&
                     QStringList{"push button", "check box", "radio button", "combo box",
                                 "page tab",    "list item", "text"}
                         .contains(line[0]);
        return count;
    };

    QList<QStringList> bar;
    ASSERT_TRUE(waitFor(
        [&] {
            bar = heard();
            return has(bar, "push button", "Second", "Alt+2");
        },
        20000))
        << dump(bar);
    EXPECT_TRUE(has(bar, "push button", "First", "Alt+1")) << dump(bar);
    EXPECT_TRUE(has(bar, "push button", "One")) << dump(bar);

    openSettings();
    for (const char* tab : {"General", "Groups", "Permissions"}) {
        QList<QStringList> settings;
        EXPECT_TRUE(waitFor(
            [&] {
                settings = heard();
                return std::any_of(settings.begin(), settings.end(), [&](const QStringList& line) {
                    return line.size() >= 5 && line[0] == "page tab" && line[1] == tab &&
                           line[4].contains("selected");
                });
            },
            20000))
            << tab << '\n'
            << dump(settings);
        EXPECT_EQ(unnamed(settings), 0) << tab << '\n' << dump(settings);
        if (QLatin1String(tab) == QLatin1String("General")) {
            EXPECT_TRUE(has(settings, "check box", "Show the group bar")) << dump(settings);
            EXPECT_TRUE(has(settings, "radio button", "Left")) << dump(settings);
            EXPECT_TRUE(has(settings, "combo box", "Never", "Shrink until pointed at"))
                << dump(settings);
        } else if (QLatin1String(tab) == QLatin1String("Groups")) {
            EXPECT_TRUE(has(settings, "list item", "Second")) << dump(settings);
            EXPECT_TRUE(has(settings, "push button", "Delete group")) << dump(settings);
            EXPECT_TRUE(has(settings, "text", "Group name")) << dump(settings);
        }
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Next")});
    }
    registry.terminate();
    registry.waitForFinished(5000);
}

// At login Corvane may start before the panel holding the tray: its icon comes when a
// tray does, and again after the tray restarts.
TEST_F(EndToEnd, TheTrayIconComesWithATrayThatStartsLater) {
    if (underI3())
        GTEST_SKIP() << "i3 docks trayer out of its client list, where these tests look";
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        GTEST_SKIP() << "no trayer here to hold the tray (Debian 13 and later have none)";
    startCorvane();
    const QStringList tray{QStringLiteral("--edge"), QStringLiteral("top"),
                           QStringLiteral("--align"), QStringLiteral("right")};
    for (int start = 0; start < 2; ++start) {
        spawn(QStringLiteral("trayer"), tray);
        QProcess* trayer = m_clients.back().get();
        EXPECT_TRUE(waitFor([&] { return !trayIcon().isEmpty(); })) << "start " << start;
        trayer->terminate();
        ASSERT_TRUE(trayer->waitForFinished(5000));
        EXPECT_TRUE(waitFor([&] { return trayIcon().isEmpty(); }));
    }
    EXPECT_EQ(m_corvane->state(), QProcess::Running);
}

// Without a session bus to hold its name, Corvane still runs once per display, and starts
// no bus of its own.
TEST_F(EndToEnd, WithoutASessionBusASecondStartOnTheSameDisplayEnds) {
    m_environment.remove("DBUS_SESSION_BUS_ADDRESS");
    startCorvane();
    const auto [status, output] = command({});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(output.contains("already running on this display")) << output.toStdString();
    EXPECT_EQ(m_corvane->state(), QProcess::Running);
    // Neither start had the bus library launch a bus for this display: such a bus owns a
    // selection on the X server for as long as it runs. (Other programs' buses on the
    // machine are none of this test's business.)
    EXPECT_FALSE(busAutolaunchedOnDisplay());
}

// `corvane --apps` only looks, and a second start hands over without touching a window: a
// window a crashed run left withdrawn stays as it is, its journal stays for the next start
// of Corvane, and the running Corvane's own windows are no application of the list.
TEST_F(EndToEnd, TheAppsListingAndASecondStartChangeNothing) {
    const QString state = m_home->path() + QLatin1String("/e2e-state");
    m_environment.insert("XDG_STATE_HOME", state);
    startSessionBus();
    startCorvane();
    ASSERT_TRUE(waitFor([&] { return !barFrames().empty(); }));

    xcb_unmap_window(m_x->get(), m_three);
    m_x->flush();
    ASSERT_TRUE(waitFor([&] { return !viewable(m_three); }));
    const QString journal =
        state + "/corvane/withdrawn-windows-" +
        WithdrawnWindowJournal::canonicalDisplay(QString::fromStdString(m_x->displayName()));
    QDir().mkpath(state + "/corvane");
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("%1 ThreeTerm\n").arg(m_three, 0, 16).toUtf8());
    file.close();

    const auto [status, listing] = command({"--apps"});
    EXPECT_EQ(status, 0) << listing.toStdString();
    EXPECT_TRUE(listing.contains("e2e-one")) << listing.toStdString();
    EXPECT_FALSE(listing.contains("Corvane", Qt::CaseInsensitive)) << listing.toStdString();
    EXPECT_FALSE(waitFor([&] { return viewable(m_three); }, 500));
    EXPECT_TRUE(QFile::exists(journal));

    const auto [again, handedOver] = command({});
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(handedOver.contains("already running")) << handedOver.toStdString();
    EXPECT_FALSE(waitFor([&] { return viewable(m_three); }, 500));
    EXPECT_TRUE(QFile::exists(journal));

    // A hang-up (the terminal it was started from closed) ends it as SIGTERM does.
    ::kill(static_cast<pid_t>(m_corvane->processId()), SIGHUP);
    ASSERT_TRUE(m_corvane->waitForFinished(5000));
    EXPECT_EQ(m_corvane->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_corvane->exitCode(), 0);
}

// A new user: nothing stored. The onboarding opens by itself over the starter groups,
// offers the three running applications, makes the two groups from the ticks, and marks
// the shortcut the user tries.
TEST_F(EndToEnd, AFirstStartOpensTheOnboardingThatMakesTheFirstGroups) {
    const QString preferences = m_environment.value("XDG_CONFIG_HOME") + "/corvane/corvane.conf";
    ASSERT_TRUE(QFile::remove(preferences));
    startSessionBus();
    startCorvane();
    std::vector<xcb_window_t> onboarding;
    ASSERT_TRUE(waitFor([&] {
        onboarding = windowsNamed("Welcome to Corvane");
        return onboarding.size() == 1 && viewable(onboarding[0]);
    })) << m_log.toStdString();
    waitFor([] { return false; }, 300); // the window manager has placed and drawn it
    const QString window = QString::number(onboarding[0]);
    const auto click = [&](int x, int y) {
        spawn(QStringLiteral("xdotool"), {"mousemove", "--window", window, QString::number(x),
                                          QString::number(y), "click", "1"});
        m_clients.back()->waitForFinished(5000);
        waitFor([] { return false; }, 200);
    };

    click(576, 489); // "Get started"
    // The three rows, 32 points apart: all into the first group, the first also into the
    // second.
    for (const int row : {0, 1, 2})
        click(451, 157 + 32 * row);
    click(541, 157);
    click(554, 489); // "Make these groups"

    std::vector<AppGroup> groups;
    ASSERT_TRUE(waitFor([&] {
        const auto stored = SettingsPreferencesStore(preferences).data("groups");
        groups = decodeGroups(stored.value_or(QByteArray()).toStdString())
                     .value_or(std::vector<AppGroup>{});
        return groups.size() == 2 && groups[0].name == "Work";
    })) << m_log.toStdString();
    std::vector<std::string> first = groups[0].bundleIDs;
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"e2e-one", "e2e-three", "e2e-two"}));
    EXPECT_EQ(groups[1].name, "Personal");
    ASSERT_EQ(groups[1].bundleIDs.size(), 1u);

    // Alt+2 on the last step: only the second group's app stays, and its card (the right
    // half of the cards' row) gets the green check mark.
    press("alt+2");
    const xcb_window_t personal = groups[1].bundleIDs[0] == "e2e-one"   ? m_one
                                  : groups[1].bundleIDs[0] == "e2e-two" ? m_two
                                                                        : m_three;
    const auto onlyPersonalShown = [&] {
        for (const xcb_window_t each : {m_one, m_two, m_three}) {
            if (visibleToUser(each) != (each == personal))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitFor(onlyPersonalShown)) << screenState();
    const auto greenIn = [&](int left) {
        const QImage image = grab(onboarding[0], QRect(left, 90, 274, 160));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y);
                    c.green() > 180 && c.red() < 90 && c.blue() < 120)
                    return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return greenIn(326); })) << "no check mark on the second card";
    EXPECT_FALSE(greenIn(40)) << "the first card was never tried";
}

// dwm and bspwm tile every window they manage and have no minimising of their own:
// Corvane's own windows (its bar, and no window of any other kind) stay out of their
// layout, and a switch brings the group's front application forward, after the group's
// other windows are back (both focus each window that is mapped). Switches come from the
// command line: dwm's own bindings hold Alt+1 … Alt+9.
TEST_F(EndToEnd, UnderATilerCorvanesWindowsStayOutOfTheLayoutAndTheFrontAppComesForward) {
    const QString manager = windowManagerName();
    if (manager != QLatin1String("dwm") && manager != QLatin1String("bspwm"))
        GTEST_SKIP() << "not a tiling window manager without a minimise";
    startSessionBus();
    startCorvane();
    const auto corvaneManaged = [&] {
        for (const quint32 window :
             m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW)) {
            const auto pid = m_x->cardinals(window, m_x->atoms().netWmPid, XCB_ATOM_CARDINAL);
            if (!pid.empty() && pid.front() == m_corvane->processId())
                return true;
        }
        return false;
    };
    // Its first seconds are when it would learn how the window manager minimises.
    EXPECT_FALSE(waitFor(corvaneManaged, 2500)) << screenState();
    EXPECT_TRUE(waitFor([&] { return barFrames().size() == 2; })) << barFrames().size();

    const auto select = [&](const char* group) { command({"--select", group}); };
    select("2");
    ASSERT_TRUE(waitFor([&] { return onlyShown({m_two, m_three}); })) << screenState();
    // The user's choice, by a click, as both window managers take it.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(m_two),
             QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("click"),
             QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return active() == m_two; })) << screenState();
    waitFor([] { return false; }, 300); // Corvane has heard of it
    for (int round = 0; round < 3; ++round) {
        select("1");
        EXPECT_TRUE(waitFor([&] { return onlyShown({m_one}); }))
            << "round " << round << ": " << screenState();
        select("2");
        EXPECT_TRUE(waitFor([&] {
            return onlyShown({m_two, m_three}) && active() == m_two;
        })) << "round "
            << round << ": " << screenState();
    }
    EXPECT_FALSE(corvaneManaged());
}

} // namespace
} // namespace corvane::x11
