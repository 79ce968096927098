#include "../support/BarGeometry.h"
#include "GnomeSession.h"
#include "core/AppGroup.h"
#include "core/Uuid.h"
#include "platform/xdg/SettingsPreferencesStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace corvane::gnome {
namespace {

const QString kAlpha = QStringLiteral("corvane-test-alpha");
const QString kBeta = QStringLiteral("corvane-test-beta");
const QString kRemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kRemoteSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
constexpr uint kAltKeysym = 0xffe9;

QDBusMessage callShell(const QString& path, const QString& interface, const QString& method,
                       const QVariantList& arguments = {},
                       const QString& service = QStringLiteral("org.gnome.Shell")) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

// What `script` gives inside GNOME Shell: (true, its value as JSON) or (false, the error).
QDBusMessage evalInShell(const QString& script) {
    return callShell(QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell"),
                     QStringLiteral("Eval"), {script});
}

// A window as GNOME Shell has it, looked at through the Shell's own evaluator (this test
// session runs the Shell in its unsafe mode for that).
struct ShellWindow {
    QString title;
    QString wmClass;
    bool minimised = false;
    bool focused = false;
    bool above = false;
    bool dock = false;
    bool tooltip = false;
    QRect frame;
};

// The real program in the GNOME session, with two groups stored as a previous run would
// have (First: alpha, Second: beta). Corvane holds its bus name, so the test looks on
// through the Shell itself, and presses keys and clicks through Mutter's remote desktop.
class GnomeEndToEnd : public GnomeSession {
protected:
    void SetUp() override {
        GnomeSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString config = m_home->path() + QLatin1String("/config");
        {
            SettingsPreferencesStore store(config + QLatin1String("/corvane/corvane.conf"));
            const std::vector<AppGroup> groups{
                {Uuid::random(), "First", {kAlpha.toStdString()}, std::nullopt},
                {Uuid::random(), "Second", {kBeta.toStdString()}, std::nullopt},
            };
            store.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
        }
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_DATA_HOME", m_home->path() + QLatin1String("/share"));
        m_environment.insert("XDG_DATA_DIRS", m_home->path() + QLatin1String("/none"));
        m_environment.insert("XDG_CONFIG_HOME", config);
        m_environment.insert("XDG_STATE_HOME", m_home->path() + QLatin1String("/state"));
        m_environment.remove("QT_QPA_PLATFORM");
    }

    void TearDown() override {
        if (!m_remote.isEmpty())
            callShell(m_remote, kRemoteSession, QStringLiteral("Stop"), {}, kRemoteDesktop);
        GnomeSession::TearDown();
    }

    // Mutter's remote desktop session: the test's keyboard and pointer.
    void openRemoteDesktop() {
        if (m_remote.isEmpty()) {
            const QDBusMessage created =
                callShell(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kRemoteDesktop,
                          QStringLiteral("CreateSession"), {}, kRemoteDesktop);
            ASSERT_NE(created.type(), QDBusMessage::ErrorMessage)
                << created.errorMessage().toStdString();
            m_remote = created.arguments().value(0).value<QDBusObjectPath>().path();
            callShell(m_remote, kRemoteSession, QStringLiteral("Start"), {}, kRemoteDesktop);
        }
    }

    // Alt and a digit, pressed and let go as a keyboard would.
    void pressAlt(int digit) {
        const uint digitKeysym = 0x30 + uint(digit);
        for (const auto& [keysym, down] : {std::pair{kAltKeysym, true},
                                           {digitKeysym, true},
                                           {digitKeysym, false},
                                           {kAltKeysym, false}})
            ASSERT_NO_FATAL_FAILURE(
                remoteDesktop(QStringLiteral("NotifyKeyboardKeysym"), {keysym, down}));
    }

    // Whether a press of Alt and the group's digit now runs a binding. The Shell takes a
    // binding at once, but Mutter matches presses against a table it rebuilds a moment
    // later: a press in between goes to the focused window.
    bool shortcutBound(int group) {
        constexpr int kDigitOneKeycode = 10; // XKB's code of the 1 key; the digits follow
        constexpr int kAltMask = 1 << 3;     // Mod1
        const QDBusMessage reply =
            evalInShell(QStringLiteral("global.display.get_keybinding_action(%1, %2)")
                            .arg(kDigitOneKeycode + group - 1)
                            .arg(kAltMask));
        return reply.arguments().value(0).toBool() &&
               reply.arguments().value(1).toString().toInt() != 0;
    }

    // One input event through the remote desktop session.
    void remoteDesktop(const QString& method, const QVariantList& arguments) {
        ASSERT_NO_FATAL_FAILURE(openRemoteDesktop());
        const QDBusMessage sent =
            callShell(m_remote, kRemoteSession, method, arguments, kRemoteDesktop);
        ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    }

    // The pointer put at `point`, as a user's comes to rest there.
    void restPointerOn(const QPoint& point) {
        // Shell 51 has no global backend: its stage's context holds it. Its first warp of a
        // session can leave the pointer on the top edge: warped until it is there.
        const QString there = QStringLiteral("[%1,%2]").arg(point.x()).arg(point.y());
        ASSERT_TRUE(waitFor([&] {
            evalInShell(QStringLiteral("(global.stage.context?.get_backend() ??"
                                       " imports.gi.Clutter.get_default_backend())"
                                       ".get_default_seat().warp_pointer(%1, %2)")
                            .arg(point.x())
                            .arg(point.y()));
            return evalInShell(QStringLiteral("global.get_pointer().slice(0, 2)"))
                       .arguments()
                       .value(1)
                       .toString() == there;
        })) << describe();
        // A warp moves no device: a nudge of the remote pointer tells the window under it.
        for (const double dx : {1.0, -1.0})
            ASSERT_NO_FATAL_FAILURE(
                remoteDesktop(QStringLiteral("NotifyPointerMotionRelative"), {dx, 0.0}));
    }

    void pressLeftButton() {
        constexpr int kLeftButton = 0x110; // BTN_LEFT
        for (const bool down : {true, false})
            ASSERT_NO_FATAL_FAILURE(
                remoteDesktop(QStringLiteral("NotifyPointerButton"), {kLeftButton, down}));
    }

    bool tooltipShown() {
        const auto all = shellWindows();
        return std::any_of(all.begin(), all.end(), [](const ShellWindow& w) { return w.tooltip; });
    }

    std::vector<ShellWindow> shellWindows() {
        const QDBusMessage reply = evalInShell(
            QStringLiteral("global.get_window_actors().map(a => a.meta_window).map(w => ({"
                           "title: w.get_title(), wmClass: w.get_wm_class(), "
                           "minimised: w.minimized, focused: w.has_focus(), above: w.is_above(), "
                           "dock: w.get_window_type() === 2, "
                           "tooltip: w.get_window_type() === imports.gi.Meta.WindowType.TOOLTIP, "
                           "x: w.get_frame_rect().x, "
                           "y: w.get_frame_rect().y, width: w.get_frame_rect().width, "
                           "height: w.get_frame_rect().height}))"));
        std::vector<ShellWindow> windows;
        if (!reply.arguments().value(0).toBool())
            return windows;
        const QJsonArray all =
            QJsonDocument::fromJson(reply.arguments().value(1).toString().toUtf8()).array();
        for (const QJsonValue& each : all) {
            const QJsonObject facts = each.toObject();
            windows.push_back({facts.value("title").toString(), facts.value("wmClass").toString(),
                               facts.value("minimised").toBool(), facts.value("focused").toBool(),
                               facts.value("above").toBool(), facts.value("dock").toBool(),
                               facts.value("tooltip").toBool(),
                               QRect(facts.value("x").toInt(), facts.value("y").toInt(),
                                     facts.value("width").toInt(), facts.value("height").toInt())});
        }
        return windows;
    }

    // Only `shown`'s windows are on screen of the two apps, and one of them has the focus.
    bool onlyOnScreen(const QString& shown, const QString& hidden) {
        int on = 0, off = 0;
        bool focused = false;
        for (const ShellWindow& window : shellWindows()) {
            if (window.wmClass == shown && !window.minimised) {
                ++on;
                focused = focused || window.focused;
            } else if (window.wmClass == hidden && window.minimised) {
                ++off;
            } else if (window.wmClass == shown || window.wmClass == hidden) {
                return false;
            }
        }
        return on > 0 && off > 0 && focused;
    }

    std::string describe() {
        std::string text = corvaneLog().toStdString();
        const QDBusMessage pointer =
            evalInShell(QStringLiteral("global.get_pointer().slice(0, 2)"));
        text += "pointer at " + pointer.arguments().value(1).toString().toStdString();
        const QDBusMessage under = evalInShell(QStringLiteral(
            "const [x, y] = global.get_pointer();"
            "const picked = global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, x, "
            "y);"
            "let actor = picked;"
            "while (actor && !actor.get_meta_window) actor = actor.get_parent();"
            "actor ? actor.get_meta_window().get_title() : `the Shell's ${picked}`"));
        text += " over " + under.arguments().value(1).toString().toStdString();
        for (const ShellWindow& window : shellWindows())
            text += "\n  " + window.title.toStdString() + " (" + window.wmClass.toStdString() +
                    ")" + (window.minimised ? " minimised" : " on screen") +
                    (window.focused ? " focused" : "");
        return text;
    }

    std::vector<ShellWindow> bar() {
        std::vector<ShellWindow> panels;
        for (const ShellWindow& window : shellWindows())
            if (window.dock && window.title.startsWith(QLatin1String("Corvane")))
                panels.push_back(window);
        std::sort(panels.begin(), panels.end(),
                  [](const auto& a, const auto& b) { return a.frame.x() < b.frame.x(); });
        return panels;
    }

    QImage screenshot(const QString& name) {
        const QString path = m_home->path() + QLatin1Char('/') + name;
        const QDBusMessage reply = callShell(QStringLiteral("/org/gnome/Shell/Screenshot"),
                                             QStringLiteral("org.gnome.Shell.Screenshot"),
                                             QStringLiteral("Screenshot"), {false, false, path});
        QImage image(path);
        // Kept where a person can look at it after the run.
        if (!image.isNull())
            image.save(qEnvironmentVariable("CORVANE_GNOME_SESSION") + QLatin1Char('/') + name);
        return image;
    }

    // Corvane's menu in the Shell's top bar, one text an item ("-" a separator, "*" after
    // the marked one); empty while there is none.
    QStringList topBarMenu() {
        const QDBusMessage reply = evalInShell(
            QStringLiteral("const button = Main.panel.statusArea['corvane'];"
                           "button ? button.menu._getMenuItems().map(item =>"
                           "    item.has_style_class_name('popup-separator-menu-item') ? '-'"
                           "        : item.label.text + (item._ornament === 1 ? '*' : '')) : []"));
        QStringList items;
        for (const QJsonValue& item :
             QJsonDocument::fromJson(reply.arguments().value(1).toString().toUtf8()).array())
            items << item.toString();
        return items;
    }

    // A click on the item of Corvane's top-bar menu at `index`.
    void chooseInTopBarMenu(int index) {
        const QDBusMessage reply = evalInShell(
            QStringLiteral(
                "Main.panel.statusArea['corvane'].menu._getMenuItems()[%1].activate(null)")
                .arg(index));
        ASSERT_TRUE(reply.arguments().value(0).toBool())
            << reply.arguments().value(1).toString().toStdString();
    }

    QProcessEnvironment m_environment;
    QString m_remote;
};

TEST_F(GnomeEndToEnd, AltDigitKeysAndAClickOnAPillSwitchGroupsOfWaylandAppsUnderTheBar) {
    // Mutter adds the virtual keyboard on its input thread: opened this early, it is there
    // by the first press. Shell 51 adds the virtual pointer with its first motion,
    // and only then does the seat, and Xwayland, have a pointer: it is there before
    // Corvane starts, as a user's mouse is.
    ASSERT_NO_FATAL_FAILURE(openRemoteDesktop());
    ASSERT_NO_FATAL_FAILURE(
        remoteDesktop(QStringLiteral("NotifyPointerMotionRelative"), {0.0, 0.0}));
    ASSERT_NE(spawn(kAlpha, 2), 0);
    ASSERT_NE(spawn(kBeta, 1, true), 0);
    ASSERT_TRUE(waitFor([&] {
        const auto all = shellWindows();
        return std::count_if(all.begin(), all.end(), [](const ShellWindow& w) {
                   return w.wmClass.startsWith(QLatin1String("corvane-test-"));
               }) == 3;
    })) << describe();
    startCorvane(m_environment);
    // Corvane has bound its keys when it says it runs, but Mutter takes them a moment
    // later.
    ASSERT_TRUE(waitFor([&] { return shortcutBound(2); })) << describe();

    pressAlt(2);
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); })) << describe();
    pressAlt(1);
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kAlpha, kBeta); })) << describe();
    pressAlt(2);
    ASSERT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); })) << describe();

    // The bar: two halves hanging just below the Shell's top bar at the top centre, above
    // the maximised window, never focused, and not among the windows Alt+Tab offers.
    std::vector<ShellWindow> halves;
    ASSERT_TRUE(waitFor([&] {
        halves = bar();
        return halves.size() == 2 && halves[0].frame.y() > 0 &&
               halves[0].frame.y() == halves[1].frame.y();
    })) << describe();
    EXPECT_LT(halves[0].frame.right(), 640);
    EXPECT_GE(halves[1].frame.left(), 640);
    for (const ShellWindow& half : halves) {
        EXPECT_TRUE(half.above);
        EXPECT_FALSE(half.focused);
    }
    // Out of the window switcher (Alt+Tab lists the normal tab list).
    const QDBusMessage tabList =
        evalInShell(QStringLiteral("global.display.get_tab_list(0, null).map(w => w.get_title())"));
    ASSERT_TRUE(tabList.arguments().value(0).toBool());
    EXPECT_FALSE(tabList.arguments().value(1).toString().contains(QLatin1String("Corvane")))
        << tabList.arguments().value(1).toString().toStdString();
    // The bar redraws its pills a moment after the switch: the picture shows the one the
    // user sees.
    waitFor([] { return false; }, 1000);
    const QImage shot = screenshot(QStringLiteral("alt-2.png"));
    ASSERT_FALSE(shot.isNull());
    // The bar's dark ground at the groups half's edge, the maximised window's light one
    // just below it.
    const QRect& left = halves[0].frame;
    EXPECT_LT(qGray(shot.pixel(left.left() + 3, left.center().y())), 80);
    EXPECT_GT(qGray(shot.pixel(left.center().x(), left.bottom() + 8)), 160);

    // The pointer rests on First's pill, the second from the centre, until its tooltip
    // shows; a click switches back, takes the tooltip away and leaves the bar unfocused.
    // (A press the moment after a warp can reach Xwayland before the pointer has entered
    // it there; a user's pointer has always arrived before it clicks.)
    const QPoint first(pillCentre(left, 1), left.center().y());
    ASSERT_NO_FATAL_FAILURE(restPointerOn(first));
    EXPECT_TRUE(waitFor([&] { return tooltipShown(); })) << describe();
    ASSERT_NO_FATAL_FAILURE(pressLeftButton());
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kAlpha, kBeta); })) << describe();
    EXPECT_TRUE(waitFor([&] { return !tooltipShown(); })) << describe();
    for (const ShellWindow& half : bar())
        EXPECT_FALSE(half.focused);

    EXPECT_FALSE(corvaneLog().contains(QStringLiteral("taken"))) << corvaneLog().toStdString();
}

// Stock GNOME shows no tray: Corvane's menu sits in the Shell's top bar, marks the active
// group, switches, and quits, and what Corvane minimised comes back as it goes.
TEST_F(GnomeEndToEnd, TheTopBarMenuSwitchesGroupsAndQuitsGivingBackTheWindows) {
    ASSERT_NE(spawn(kAlpha, 2), 0);
    ASSERT_NE(spawn(kBeta, 1), 0);
    ASSERT_TRUE(waitFor([&] { return shellWindows().size() >= 3; })) << describe();
    startCorvane(m_environment);
    const QStringList fixed{"New Group…",         "-", "Settings…",
                            "Check for Updates…", "-", "Quit Corvane"};
    QStringList menu;
    ASSERT_TRUE(waitFor([&] { return !(menu = topBarMenu()).isEmpty(); })) << describe();
    EXPECT_EQ(menu, QStringList({"First*", "Second"}) + fixed);

    ASSERT_NO_FATAL_FAILURE(chooseInTopBarMenu(1));
    EXPECT_TRUE(waitFor([&] { return onlyOnScreen(kBeta, kAlpha); })) << describe();
    EXPECT_TRUE(waitFor([&] {
        return topBarMenu() == QStringList({"First", "Second*"}) + fixed;
    })) << topBarMenu().join(' ').toStdString();

    ASSERT_NO_FATAL_FAILURE(chooseInTopBarMenu(int(topBarMenu().size()) - 1));
    ASSERT_TRUE(m_corvane->waitForFinished(5000)) << describe();
    EXPECT_EQ(m_corvane->exitCode(), 0) << describe();
    for (const ShellWindow& window : shellWindows())
        EXPECT_FALSE(window.minimised) << window.title.toStdString() << describe();
    EXPECT_TRUE(waitFor([&] { return topBarMenu().isEmpty(); })) << "the menu goes with Corvane";
}

} // namespace
} // namespace corvane::gnome
