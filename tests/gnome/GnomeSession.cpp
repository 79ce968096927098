#include "GnomeSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace corvane::gnome {

namespace {

const QString kCorvane = QStringLiteral("io.corvane.Corvane");

} // namespace

void GnomeSession::TearDown() {
    BridgedSession::TearDown();
    QDBusConnection::sessionBus().unregisterService(kCorvane);
}

std::unique_ptr<bridge::WindowBridge> GnomeSession::makeBridge(bool) {
    return std::make_unique<GnomeShellBridge>(QDBusConnection::sessionBus(), m_scheduler);
}

bool GnomeSession::connectBridge(bridge::WindowBridge& bridge, QString& error) {
    // Held as Corvane holds it, only while the test plays Corvane: an end-to-end test runs
    // the real one.
    if (!QDBusConnection::sessionBus().registerService(kCorvane)) {
        error = QStringLiteral("another program holds Corvane's name on the session's bus");
        return false;
    }
    return static_cast<GnomeShellBridge&>(bridge).connectToShell(error) ==
           GnomeShellBridge::Status::Ready;
}

} // namespace corvane::gnome
