#include "app/AppsReport.h"

#include "app/LinuxPlatform.h"
#include "app/TerminalText.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/QtScheduler.h"
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvane {

namespace {

QString hex(quint32 window) {
    return QStringLiteral("0x%1").arg(window, 8, 16, QLatin1Char('0'));
}

QString policyName(ActivationPolicy policy) {
    return policy == ActivationPolicy::Regular ? QStringLiteral("regular")
                                               : QStringLiteral("accessory");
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
    return QJsonObject{
        {"id", app.app.id ? QJsonValue(QString::fromStdString(*app.app.id)) : QJsonValue()},
        {"name", app.name},
        {"pid", app.app.pid},
        {"policy", policyName(app.app.policy)},
        {"hidden", app.hidden},
        {"windows", windows},
    };
}

} // namespace

int printRunningApps(QTextStream& out, QTextStream& err, bool json) {
    const QString unavailable = LinuxPlatform::unavailableIn(LinuxPlatform::Session::current());
    if (!unavailable.isEmpty()) {
        err << "corvane: " << unavailable << '\n';
        return 1;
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
        out << terminalSafe(app.app.id ? QString::fromStdString(*app.app.id)
                                       : QStringLiteral("(no ID)"))
            << "  \"" << terminalSafe(app.name) << "\"  pid " << app.app.pid << "  "
            << policyName(app.app.policy) << "  " << (app.hidden ? "hidden" : "visible") << '\n';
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
