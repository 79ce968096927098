#include "app/LinuxPlatform.h"

#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenService.h"
#include "platform/linux/SettingsPreferencesStore.h"
#include "platform/linux/SyslogSystemLog.h"
#include "platform/linux/X11Accessibility.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11HotKeyService.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XdgApplicationCatalog.h"

namespace corvane {

struct LinuxPlatform::Backends {
    explicit Backends(std::unique_ptr<x11::X11Connection> x)
        : connection(std::move(x))
        , preferences(SettingsPreferencesStore::defaultFilePath())
        , catalog(xdg::XdgApplicationCatalog::dataDirsFromEnvironment(),
                  xdg::XdgApplicationCatalog::languagesFromEnvironment())
        , workspace(*connection, catalog, scheduler)
        , accessibility(workspace)
        , hotKeys(*connection)
        , log(QStringLiteral("corvane")) {}

    std::unique_ptr<x11::X11Connection> connection;
    QtScheduler scheduler;
    SettingsPreferencesStore preferences;
    xdg::XdgApplicationCatalog catalog;
    x11::X11Workspace workspace;
    x11::X11Accessibility accessibility;
    x11::X11HotKeyService hotKeys;
    QtScreenService screens;
    SyslogSystemLog log;
};

std::unique_ptr<LinuxPlatform> LinuxPlatform::create(QString& error) {
    auto connection = x11::X11Connection::open();
    if (!connection) {
        error = QStringLiteral("cannot open the X display \"%1\"; Corvane needs an X11 session")
                    .arg(qEnvironmentVariable("DISPLAY"));
        return nullptr;
    }
    return std::unique_ptr<LinuxPlatform>(
        new LinuxPlatform(std::make_unique<Backends>(std::move(connection))));
}

LinuxPlatform::LinuxPlatform(std::unique_ptr<Backends> backends)
    : m_backends(std::move(backends)) {}

LinuxPlatform::~LinuxPlatform() = default;

Platform LinuxPlatform::services() {
    Backends& b = *m_backends;
    return Platform{b.workspace, b.catalog,     b.accessibility, b.hotKeys,
                    b.screens,   b.preferences, b.scheduler,     b.log};
}

} // namespace corvane
