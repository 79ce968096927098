#include "app/LinuxPlatform.h"

#include "platform/DesktopStatusMenu.h"
#include "platform/OfflineServices.h"
#include "platform/bridge/BridgedAccessibility.h"
#include "platform/bridge/BridgedWorkspace.h"
#include "platform/gnome/GnomeShellBridge.h"
#include "platform/gnome/GnomeShellHotKeys.h"
#include "platform/gnome/GnomeShellStatusMenu.h"
#include "platform/kwin/KGlobalAccelHotKeys.h"
#include "platform/kwin/KWinBridge.h"
#include "platform/kwin/KWinPanelWindows.h"
#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11HotKeyService.h"
#include "platform/x11/X11PanelWindows.h"
#include "platform/x11/X11PointerMotion.h"
#include "platform/x11/X11WorkArea.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/GnomeDockSystemDock.h"
#include "platform/xdg/QProcessRunner.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/QtScreenService.h"
#include "platform/xdg/SettingsPreferencesStore.h"
#include "platform/xdg/SyslogSystemLog.h"
#include "platform/xdg/XdgApplicationCatalog.h"
#include "platform/xdg/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace corvane {

namespace {

QString ownLoginItemFile() {
    return xdg::XdgAutostartLoginItem::defaultFilePath(QString::fromLatin1(kOwnBundleID));
}

// The bar's panels go where the desktop's own panels leave room, on each screen.
void followWorkArea(QtScreenService& screens, const x11::X11WorkArea& workArea) {
    screens.setAvailableArea(
        [&workArea](const QRect& screen) { return workArea.available(screen); });
    QObject::connect(&workArea, &x11::X11WorkArea::changed, &screens,
                     &ScreenService::screensChanged);
}

} // namespace

struct LinuxPlatform::Backends {
    virtual ~Backends() = default;
    virtual Platform services() = 0;
};

struct LinuxPlatform::X11Backends final : Backends {
    X11Backends(std::unique_ptr<x11::X11Connection> x, HeadStart headStart)
        : connection(std::move(x))
        , preferences(SettingsPreferencesStore::defaultFilePath())
        , catalog(std::move(headStart))
        , workspace(*connection, catalog, scheduler, x11::X11Workspace::Role::Switcher,
                    x11::X11Workspace::FirstRead::WhenAsked)
        , accessibility(workspace)
        , hotKeys(*connection)
        , panels(*connection)
        , workArea(*connection)
        , pointerMotion(*connection)
        , log(QStringLiteral("corvane"))
        , dock(runner, preferences, GnomeDockSystemDock::installedExtensionSchemaDirs())
        , loginItem(ownLoginItemFile(), QCoreApplication::applicationFilePath(),
                    xdg::XdgApplicationCatalog::dataDirsFromEnvironment()) {
        followWorkArea(screens, workArea);
    }

    std::unique_ptr<x11::X11Connection> connection;
    QtScheduler scheduler;
    SettingsPreferencesStore preferences;
    xdg::XdgApplicationCatalog catalog;
    x11::X11Workspace workspace;
    x11::X11Accessibility accessibility;
    x11::X11HotKeyService hotKeys;
    x11::X11PanelWindows panels;
    x11::X11WorkArea workArea;
    QtScreenService screens;
    x11::X11PointerMotion pointerMotion;
    SyslogSystemLog log;
    QProcessRunner runner;
    GnomeDockSystemDock dock;
    xdg::XdgAutostartLoginItem loginItem;
    DesktopStatusMenu statusMenu;

    Platform services() override {
        return Platform{workspace,     catalog,     accessibility, hotKeys, screens,
                        pointerMotion, preferences, scheduler,     log,     panels,
                        dock,          loginItem,   statusMenu};
    }
};

struct LinuxPlatform::RenderBackends final : Backends {
    RenderBackends()
        : userPreferences(SettingsPreferencesStore::defaultFilePath())
        , preferences(userPreferences)
        , catalog(xdg::XdgApplicationCatalog::dataDirsFromEnvironment(),
                  xdg::XdgApplicationCatalog::languagesFromEnvironment())
        , log(QStringLiteral("corvane"))
        , loginItem(ownLoginItemFile(), QCoreApplication::applicationFilePath(),
                    xdg::XdgApplicationCatalog::dataDirsFromEnvironment()) {}

    QtScheduler scheduler;
    SettingsPreferencesStore userPreferences;
    OverlayPreferencesStore preferences;
    xdg::XdgApplicationCatalog catalog;
    OfflineWorkspace workspace;
    OfflineAccessibility accessibility;
    OfflineHotKeyService hotKeys;
    OfflinePanelWindows panels;
    QtScreenService screens;
    OfflinePointerMotion pointerMotion;
    SyslogSystemLog log;
    OfflineSystemDock dock;
    // Read for the settings' switch; a run that only draws never changes it.
    xdg::XdgAutostartLoginItem loginItem;
    DesktopStatusMenu statusMenu;

    Platform services() override {
        return Platform{workspace,     catalog,     accessibility, hotKeys, screens,
                        pointerMotion, preferences, scheduler,     log,     panels,
                        dock,          loginItem,   statusMenu};
    }
};

// A desktop Corvane has no way into: the preferences, the catalog, the log and the login
// item are the user's own; nothing touches a window or a key.
struct LinuxPlatform::UnavailableBackends final : Backends {
    UnavailableBackends(HeadStart headStart, const QString& unavailable)
        : preferences(SettingsPreferencesStore::defaultFilePath())
        , catalog(std::move(headStart))
        , workspace(unavailable)
        , log(QStringLiteral("corvane"))
        , loginItem(ownLoginItemFile(), QCoreApplication::applicationFilePath(),
                    xdg::XdgApplicationCatalog::dataDirsFromEnvironment()) {}

    QtScheduler scheduler;
    SettingsPreferencesStore preferences;
    xdg::XdgApplicationCatalog catalog;
    OfflineWorkspace workspace;
    OfflineAccessibility accessibility;
    OfflineHotKeyService hotKeys;
    OfflinePanelWindows panels;
    QtScreenService screens;
    OfflinePointerMotion pointerMotion;
    SyslogSystemLog log;
    OfflineSystemDock dock;
    xdg::XdgAutostartLoginItem loginItem;
    DesktopStatusMenu statusMenu;

    Platform services() override {
        return Platform{workspace,     catalog,     accessibility, hotKeys, screens,
                        pointerMotion, preferences, scheduler,     log,     panels,
                        dock,          loginItem,   statusMenu};
    }
};

// KDE Plasma on Wayland: windows through Corvane's script inside KWin.
struct LinuxPlatform::KWinBackends final : Backends {
    KWinBackends(HeadStart headStart)
        : preferences(SettingsPreferencesStore::defaultFilePath())
        , catalog(std::move(headStart))
        , bridge(QDBusConnection::sessionBus(), scheduler)
        , workspace(bridge, catalog, scheduler,
                    bridge::BridgedWorkspace::defaultStateFile(QStringLiteral("kwin")))
        , accessibility(workspace)
        , hotKeys(QDBusConnection::sessionBus())
        , panels(bridge, QDBusConnection::sessionBus(), kwin::KWinPanelWindows::defaultRulesFile())
        , log(QStringLiteral("corvane"))
        , loginItem(ownLoginItemFile(), QCoreApplication::applicationFilePath(),
                    xdg::XdgApplicationCatalog::dataDirsFromEnvironment()) {}

    QtScheduler scheduler;
    SettingsPreferencesStore preferences;
    xdg::XdgApplicationCatalog catalog;
    kwin::KWinBridge bridge;
    bridge::BridgedWorkspace workspace;
    bridge::BridgedAccessibility accessibility;
    kwin::KGlobalAccelHotKeys hotKeys;
    kwin::KWinPanelWindows panels;
    QtScreenService screens;
    OfflinePointerMotion pointerMotion;
    SyslogSystemLog log;
    OfflineSystemDock dock;
    xdg::XdgAutostartLoginItem loginItem;
    DesktopStatusMenu statusMenu;

    Platform services() override {
        return Platform{workspace,     catalog,     accessibility, hotKeys, screens,
                        pointerMotion, preferences, scheduler,     log,     panels,
                        dock,          loginItem,   statusMenu};
    }
};

// GNOME on Wayland: windows and keys through Corvane's extension inside GNOME Shell; the
// bar is an X11 dock window under Xwayland, which Mutter keeps above, unfocused and on
// every workspace, out of the overview and the window switcher.
struct LinuxPlatform::GnomeBackends final : Backends {
    GnomeBackends(std::unique_ptr<x11::X11Connection> x, HeadStart headStart)
        : connection(std::move(x))
        , preferences(SettingsPreferencesStore::defaultFilePath())
        , catalog(std::move(headStart))
        , bridge(QDBusConnection::sessionBus(), scheduler)
        , workspace(bridge, catalog, scheduler,
                    bridge::BridgedWorkspace::defaultStateFile(QStringLiteral("gnome")))
        , accessibility(workspace)
        , hotKeys(bridge)
        , panels(*connection)
        , workArea(*connection)
        , log(QStringLiteral("corvane"))
        , dock(runner, preferences, GnomeDockSystemDock::installedExtensionSchemaDirs())
        , loginItem(ownLoginItemFile(), QCoreApplication::applicationFilePath(),
                    xdg::XdgApplicationCatalog::dataDirsFromEnvironment())
        , statusMenu(bridge) {
        followWorkArea(screens, workArea);
    }

    std::unique_ptr<x11::X11Connection> connection;
    QtScheduler scheduler;
    SettingsPreferencesStore preferences;
    xdg::XdgApplicationCatalog catalog;
    gnome::GnomeShellBridge bridge;
    bridge::BridgedWorkspace workspace;
    bridge::BridgedAccessibility accessibility;
    gnome::GnomeShellHotKeys hotKeys;
    x11::X11PanelWindows panels;
    x11::X11WorkArea workArea;
    QtScreenService screens;
    OfflinePointerMotion pointerMotion;
    SyslogSystemLog log;
    QProcessRunner runner;
    GnomeDockSystemDock dock;
    xdg::XdgAutostartLoginItem loginItem;
    gnome::GnomeShellStatusMenu statusMenu;

    Platform services() override {
        return Platform{workspace,     catalog,     accessibility, hotKeys, screens,
                        pointerMotion, preferences, scheduler,     log,     panels,
                        dock,          loginItem,   statusMenu};
    }
};

void LinuxPlatform::chooseQtPlatform() {
    // Under GNOME's Wayland the bar is an X11 dock window: Corvane's windows go through
    // Xwayland, unless the user asked Qt for something else.
    const bool gnome = qEnvironmentVariable("XDG_CURRENT_DESKTOP")
                           .split(QLatin1Char(':'))
                           .contains(QLatin1String("GNOME"));
    if (gnome && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

LinuxPlatform::Session LinuxPlatform::Session::current() {
    Session session;
    session.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                      qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    session.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // Only asked where it decides something: an X11 start needs no bus.
    session.kwin = session.wayland && kwin::KWinBridge::kwinRuns(QDBusConnection::sessionBus());
    session.gnome = session.wayland && !session.kwin &&
                    gnome::GnomeShellBridge::shellRuns(QDBusConnection::sessionBus());
    return session;
}

QString LinuxPlatform::unavailableIn(const Session& session) {
    if (!session.wayland || session.kwin || session.gnome)
        return {};
    // Under Wayland, the X11 backend would see only the few windows Xwayland draws and
    // leave every other where it is: no switch at all is the honest answer.
    const QString desktop = session.desktop.isEmpty()
                                ? QStringLiteral("this desktop")
                                : session.desktop.section(QLatin1Char(':'), 0, 0);
    return QStringLiteral("Corvane cannot switch windows on %1 under Wayland: Wayland lets "
                          "no program move another's windows without the desktop's help. "
                          "Log in to an X11 session to switch groups.")
        .arg(desktop);
}

LinuxPlatform::HeadStart LinuxPlatform::beginStart() {
    return {xdg::XdgApplicationCatalog::dataDirsFromEnvironment(),
            xdg::XdgApplicationCatalog::languagesFromEnvironment()};
}

std::unique_ptr<LinuxPlatform> LinuxPlatform::create(QString& message, HeadStart headStart) {
    const Session session = Session::current();
    QString unavailable = unavailableIn(session);
    if (session.wayland && session.kwin) {
        auto backends = std::make_unique<KWinBackends>(std::move(headStart));
        QString error;
        if (backends->bridge.load(error))
            return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::move(backends)));
        unavailable = QStringLiteral("Corvane cannot switch windows on KDE Plasma: %1.").arg(error);
        headStart = beginStart();
    }
    if (session.wayland && session.gnome) {
        auto connection = x11::X11Connection::open();
        if (!connection) {
            unavailable = QStringLiteral("Corvane cannot show its bar on GNOME: Xwayland, which "
                                         "draws it, is not running (DISPLAY \"%1\").")
                              .arg(qEnvironmentVariable("DISPLAY"));
        } else {
            // Without the extension too: the Permissions tab then says what is missing and
            // can turn it on, and Corvane switches as soon as it answers.
            auto backends =
                std::make_unique<GnomeBackends>(std::move(connection), std::move(headStart));
            QString error;
            backends->bridge.connectToShell(error);
            message = backends->bridge.unavailable();
            return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::move(backends)));
        }
        headStart = beginStart();
    }
    if (!unavailable.isEmpty()) {
        message = unavailable;
        return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(
            std::make_unique<UnavailableBackends>(std::move(headStart), unavailable)));
    }
    auto connection = x11::X11Connection::open();
    if (!connection) {
        message = QStringLiteral("cannot open the X display \"%1\"; Corvane needs an X11 session")
                      .arg(qEnvironmentVariable("DISPLAY"));
        return nullptr;
    }
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(
        std::make_unique<X11Backends>(std::move(connection), std::move(headStart))));
}

std::unique_ptr<LinuxPlatform> LinuxPlatform::createForRendering() {
    return std::unique_ptr<LinuxPlatform>(new LinuxPlatform(std::make_unique<RenderBackends>()));
}

LinuxPlatform::LinuxPlatform(std::unique_ptr<Backends> backends)
    : m_backends(std::move(backends)) {}

LinuxPlatform::~LinuxPlatform() = default;

Platform LinuxPlatform::services() {
    return m_backends->services();
}

} // namespace corvane
