#include "app/AppsReport.h"

#include "app/LinuxPlatform.h"
#include "app/TerminalText.h"
#include "platform/bridge/BridgedWorkspace.h"
#include "platform/gnome/GnomeShellBridge.h"
#include "platform/kwin/KWinBridge.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace corvane {

namespace {

QString hex(quint32 window) {
    return QStringLiteral("0x%1").arg(window, 8, 16, QLatin1Char('0'));
}

QString policyName(ActivationPolicy policy) {
    return policy == ActivationPolicy::Regular ? QStringLiteral("regular")
                                               : QStringLiteral("accessory");
}

QJsonObject appJson(const RunningApp& app, const QString& name, bool hidden,
                    const QJsonArray& windows) {
    return QJsonObject{
        {"id", app.id ? QJsonValue(QString::fromStdString(*app.id)) : QJsonValue()},
        {"name", name},
        {"pid", app.pid},
        {"policy", policyName(app.policy)},
        {"hidden", hidden},
        {"windows", windows},
    };
}

void printAppLine(QTextStream& out, const RunningApp& app, const QString& name, bool hidden) {
    out << terminalSafe(app.id ? QString::fromStdString(*app.id) : QStringLiteral("(no ID)"))
        << "  \"" << terminalSafe(name) << "\"  pid " << app.pid << "  " << policyName(app.policy)
        << "  " << (hidden ? "hidden" : "visible") << '\n';
}

QJsonObject toJson(const x11::X11Workspace::AppReport& app) {
    QJsonArray windows;
    for (const auto& window : app.windows) {
        windows.append(QJsonObject{
            {"window", hex(window.window)},
            {"instance", window.instance},
            {"class", window.windowClass},
            {"title", window.title},
            {"rule", QString::fromLatin1(xdg::matchRuleName(window.rule))},
            {"owner", window.owner ? QJsonValue(hex(window.owner)) : QJsonValue()},
            {"normal", window.normal},
            {"iconic", window.iconic},
        });
    }
    return appJson(app.app, app.name, app.hidden, windows);
}

// Under a compositor with a component of Corvane's own: the windows as it reports them.
// `connect` connects the bridge, or says why not.
int printBridgedApps(bridge::WindowBridge& bridge, QtScheduler& scheduler,
                     const std::function<bool(QString&)>& connect, QTextStream& out,
                     QTextStream& err, bool json) {
    xdg::XdgApplicationCatalog catalog(xdg::XdgApplicationCatalog::dataDirsFromEnvironment(),
                                       xdg::XdgApplicationCatalog::languagesFromEnvironment());
    bridge::BridgedWorkspace workspace(bridge, catalog, scheduler, QString());
    QString error;
    if (!connect(error)) {
        err << "corvane: " << error << '\n';
        return 1;
    }
    workspace.readRunningApplications();
    const auto apps = workspace.report();
    if (json) {
        QJsonArray array;
        for (const auto& app : apps) {
            QJsonArray windows;
            for (const auto& [window, rule] : app.windows) {
                windows.append(QJsonObject{
                    {"window", window.id},
                    {"desktopFile", window.desktopFile},
                    {"instance", window.instance},
                    {"class", window.windowClass},
                    {"title", window.title},
                    {"rule", QString::fromLatin1(xdg::matchRuleName(rule))},
                    {"normal", window.normal && !window.skipTaskbar},
                    {"iconic", window.minimised},
                    {"x11", window.x11},
                });
            }
            array.append(appJson(app.app, app.name, app.hidden, windows));
        }
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return 0;
    }
    for (const auto& app : apps) {
        printAppLine(out, app.app, app.name, app.hidden);
        for (const auto& [window, rule] : app.windows) {
            out << "    " << window.id << "  " << terminalSafe(window.desktopFile) << "  "
                << terminalSafe(window.instance) << '/' << terminalSafe(window.windowClass)
                << "  by " << xdg::matchRuleName(rule) << (window.x11 ? "  X11" : "  Wayland")
                << (window.normal && !window.skipTaskbar ? "" : "  (not normal)")
                << (window.minimised ? "  iconic" : "") << "  \"" << terminalSafe(window.title)
                << "\"\n";
        }
    }
    if (apps.empty())
        out << "No applications with windows are running.\n";
    return 0;
}

} // namespace

int printRunningApps(QTextStream& out, QTextStream& err, bool json) {
    const LinuxPlatform::Session session = LinuxPlatform::Session::current();
    const QString unavailable = LinuxPlatform::unavailableIn(session);
    if (!unavailable.isEmpty()) {
        err << "corvane: " << unavailable << '\n';
        return 1;
    }
    if (session.wayland && session.kwin) {
        // A script of --apps' own, which leaves a running Corvane's script alone.
        QtScheduler scheduler;
        kwin::KWinBridge bridge(QDBusConnection::sessionBus(), scheduler,
                                QStringLiteral("corvane-apps"));
        return printBridgedApps(
            bridge, scheduler, [&](QString& error) { return bridge.load(error); }, out, err, json);
    }
    if (session.wayland && session.gnome) {
        QtScheduler scheduler;
        gnome::GnomeShellBridge bridge(QDBusConnection::sessionBus(), scheduler);
        return printBridgedApps(
            bridge, scheduler,
            [&](QString& error) {
                // The extension answers the holder of Corvane's name alone: --apps takes
                // it, which it can only while no Corvane runs.
                if (!QDBusConnection::sessionBus().registerService(
                        QString::fromLatin1(kOwnBundleID))) {
                    error = QStringLiteral("GNOME Shell's extension tells the running Corvane "
                                           "alone about the windows: quit Corvane to list them");
                    return false;
                }
                return bridge.connectToShell(error) == gnome::GnomeShellBridge::Status::Ready;
            },
            out, err, json);
    }
    auto connection = x11::X11Connection::open();
    if (!connection) {
        err << "corvane: cannot open the X display \"" << qEnvironmentVariable("DISPLAY")
            << "\"; --apps needs a running X11 session\n";
        return 1;
    }
    xdg::XdgApplicationCatalog catalog(xdg::XdgApplicationCatalog::dataDirsFromEnvironment(),
                                       xdg::XdgApplicationCatalog::languagesFromEnvironment());
    QtScheduler scheduler;
    x11::X11Workspace workspace(*connection, catalog, scheduler, x11::X11Workspace::Role::Observer);
    const auto apps = workspace.report();

    if (json) {
        QJsonArray array;
        for (const auto& app : apps)
            array.append(toJson(app));
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return 0;
    }
    for (const auto& app : apps) {
        printAppLine(out, app.app, app.name, app.hidden);
        for (const auto& window : app.windows) {
            out << "    " << hex(window.window) << "  " << terminalSafe(window.instance) << '/'
                << terminalSafe(window.windowClass) << "  by " << xdg::matchRuleName(window.rule);
            if (window.owner)
                out << " of " << hex(window.owner);
            out << (window.normal ? "" : "  (not normal)") << (window.iconic ? "  iconic" : "")
                << "  \"" << terminalSafe(window.title) << "\"\n";
        }
    }
    if (apps.empty())
        out << "No applications with windows are running.\n";
    return 0;
}

} // namespace corvane
