/*
 * Gives a test a live X server to work on. Set-up finds the session's display, puts it and a
 * temporary state folder into the environment, opens the connection that later queries share, and
 * waits until no window is left over. Tests then start clients and wait in a loop that feeds Qt's
 * events, X events and due scheduler tasks in turn. Panels live on a second connection, so that
 * closing it removes them; clients are processes the fixture owns and kills at the end.
 */
#include "X11Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <csignal>

namespace corvane::x11 {

namespace {

// An unset variable makes the path "/display". A file that cannot be opened gives an empty string,
// which SetUp() takes as the sign to skip. Trimming drops a line end that would otherwise become
// part of DISPLAY.
QString readSessionDisplay() {
    QFile file(qEnvironmentVariable("CORVANE_X11_SESSION") + QLatin1String("/display"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void writeEntry(const QString& folder, const QString& id, const QString& contents) {
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + id + QLatin1String(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents.toUtf8());
}

} // namespace

void X11Session::SetUp() {
    const QString display = readSessionDisplay();
    if (display.isEmpty())
        GTEST_SKIP() << "no X session (run through ctest: the x11_session fixture starts one)";
    // Set before anything connects: X11Connection::open() is given no display, and the clients
    // QProcess starts inherit this environment.
    qputenv("DISPLAY", display.toUtf8());

    // Journals and anything else written under the user's folders stay in the test's.
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", (m_home->path() + QLatin1String("/state")).toUtf8());
    const QString applications = m_home->path() + QLatin1String("/share/applications");
    writeEntry(applications, "corvane-test-alpha",
               "[Desktop Entry]\nType=Application\nName=Alpha\n"
               "Exec=xterm -class AlphaTerm -title Alpha\nStartupWMClass=AlphaTerm\n");
    writeEntry(applications, "corvane-test-beta",
               "[Desktop Entry]\nType=Application\nName=Beta\n"
               "Exec=xterm -class BetaTerm -title Beta\nStartupWMClass=BetaTerm\n");
    m_catalog = std::make_unique<xdg::XdgApplicationCatalog>(
        QStringList{m_home->path() + QLatin1String("/share")}, QStringList{});

    m_x = X11Connection::open();
    ASSERT_TRUE(m_x) << "cannot open " << display.toStdString();
    // An earlier test that ended in the middle of a switch left its record behind: a new
    // Corvane would finish that switch.
    xcb_delete_property(m_x->get(), m_x->root(), m_x->atoms().corvaneSwitching);
    m_x->flush();
    // A clean slate: some window managers drop the windows of an earlier test's clients
    // from their list a while after those died.
    ASSERT_TRUE(waitFor([&] { return managedWindows().empty(); }, 5000))
        << managedWindows().size() << " windows left over";
}

// googletest runs this after a skipped or failed SetUp() too, so it must do without m_x, which may
// be null then. Each client is waited for before its QProcess is destroyed.
void X11Session::TearDown() {
    for (const auto& client : m_clients) {
        client->kill();
        client->waitForFinished(2000);
    }
    m_clients.clear();
    closePanels();
}

QSize X11Session::rootSize() {
    auto geometry = reply(
        xcb_get_geometry_reply(m_x->get(), xcb_get_geometry(m_x->get(), m_x->root()), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

// The first panel opens a connection that later ones share; the server destroys its windows when
// closePanels() ends it. `fromX` must be less than the root's width, as X refuses a window of
// width 0: on a root 1280 wide, 640 gives a panel 640 wide. Returns 0, which no window has, if the
// connection fails.
xcb_window_t X11Session::openTopPanel(int height, int fromX) {
    if (!m_panelClient)
        m_panelClient = X11Connection::open();
    if (!m_panelClient)
        return 0;
    xcb_connection_t* c = m_panelClient->get();
    const Atoms& atoms = m_panelClient->atoms();
    const QSize root = rootSize();
    const xcb_window_t panel = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, m_panelClient->root(),
                      static_cast<int16_t>(fromX), 0, static_cast<uint16_t>(root.width() - fromX),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t dock = atoms.netWmWindowTypeDock;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, atoms.netWmWindowType, XCB_ATOM_ATOM, 32,
                        1, &dock);
    // Type and strut are in place before the window is mapped, so the window manager finds them
    // when it takes the panel on.
    setTopPanelStrut(panel, height, fromX);
    xcb_map_window(c, panel);
    m_panelClient->flush();
    m_panels.push_back(panel);
    return panel;
}

void X11Session::setTopPanelStrut(xcb_window_t panel, int height, int fromX) {
    const auto top = static_cast<quint32>(height);
    const auto startX = static_cast<quint32>(fromX);
    const auto endX = static_cast<quint32>(rootSize().width() - 1);
    // The order is fixed by EWMH: the widths at left, right, top and bottom, then a start and an
    // end for each of these sides. The end is the last pixel covered, so a root 1280 wide gives
    // 1279.
    const quint32 strut[12] = {0, 0, top, 0, 0, 0, 0, 0, startX, endX, 0, 0};
    xcb_change_property(m_panelClient->get(), XCB_PROP_MODE_REPLACE, panel,
                        m_panelClient->atoms().netWmStrutPartial, XCB_ATOM_CARDINAL, 32, 12, strut);
    m_panelClient->flush();
}

QString X11Session::windowManagerName() {
    const auto check =
        m_x->cardinals(m_x->root(), m_x->intern("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.empty())
        return {};
    auto name = reply(xcb_get_property_reply(m_x->get(),
                                             xcb_get_property(m_x->get(), 0, check.front(),
                                                              m_x->atoms().netWmName,
                                                              m_x->atoms().utf8String, 0, 64),
                                             nullptr));
    if (name && xcb_get_property_value_length(name.get()) > 0)
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                                 xcb_get_property_value_length(name.get()));
    // Window Maker names neither its check window nor itself: it is known by the
    // noticeboard window it announces on the root.
    if (!m_x->cardinals(m_x->root(), m_x->intern("_WINDOWMAKER_NOTICEBOARD"), XCB_ATOM_WINDOW)
             .empty())
        return QStringLiteral("Window Maker");
    return {};
}

bool X11Session::visibleToUser(xcb_window_t window) {
    // The reply is null for a window that is gone, which then counts as not visible.
    auto attributes = reply(xcb_get_window_attributes_reply(
        m_x->get(), xcb_get_window_attributes(m_x->get(), window), nullptr));
    const auto states = m_x->cardinals(window, m_x->atoms().netWmState, XCB_ATOM_ATOM);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
           std::find(states.begin(), states.end(), m_x->atoms().netWmStateHidden) == states.end();
}

std::vector<quint32> X11Session::managedWindows() {
    auto windows = m_x->cardinals(m_x->root(), m_x->atoms().netClientList, XCB_ATOM_WINDOW);
    // i3 keeps a window that died as it was being managed in its list for good.
    std::erase_if(windows, [&](quint32 window) {
        return !reply(xcb_get_window_attributes_reply(
            m_x->get(), xcb_get_window_attributes(m_x->get(), window), nullptr));
    });
    return windows;
}

qint64 X11Session::spawn(const QString& program, const QStringList& arguments) {
    auto client = std::make_unique<QProcess>();
    client->start(program, arguments);
    // EXPECT, since ASSERT needs a function that returns void. A program that fails to start has
    // the PID 0.
    EXPECT_TRUE(client->waitForStarted(5000)) << program.toStdString();
    const qint64 pid = client->processId();
    m_clients.push_back(std::move(client));
    return pid;
}

qint64 X11Session::spawnTerminal(const QString& windowClass) {
    return spawn(QStringLiteral("xterm"),
                 {QStringLiteral("-class"), windowClass, QStringLiteral("-title"), windowClass});
}

void X11Session::kill(qint64 pid) {
    for (const auto& client : m_clients) {
        if (client->processId() == pid) {
            client->kill();
            client->waitForFinished(2000);
            return;
        }
    }
    // Not started by the test (launched by the code under test).
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

bool X11Session::waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // The condition is looked at before the clock, so one that holds already returns at once, and
    // one that turns true in the last round still counts. A round lasts about 20 ms, as the timer
    // ends the loop; a wait of 200 ms takes some ten rounds. A test that needs the manual clock to
    // move advances it inside `done`.
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        // Block in the event loop until something arrives (bounded), then look again.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        m_x->processEvents();
        m_scheduler.runDue();
    }
    return true;
}

// One pass without waiting: it covers what has arrived by now, not what the window manager does
// later. Due tasks come last, after the events that may have led to them.
void X11Session::settle() {
    m_x->sync();
    m_x->processEvents();
    QCoreApplication::processEvents();
    m_scheduler.runDue();
}

} // namespace corvane::x11
