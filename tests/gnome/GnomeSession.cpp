#include "GnomeSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace corvane::gnome {

void GnomeSession::SetUp() {
    BridgedSession::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    static const bool owner =
        QDBusConnection::sessionBus().registerService(QStringLiteral("io.corvane.Corvane"));
    ASSERT_TRUE(owner) << "another program holds Corvane's name on the session's bus";
}

std::unique_ptr<bridge::WindowBridge> GnomeSession::makeBridge(bool) {
    return std::make_unique<GnomeShellBridge>(QDBusConnection::sessionBus(), m_scheduler);
}

bool GnomeSession::connectBridge(bridge::WindowBridge& bridge, QString& error) {
    return static_cast<GnomeShellBridge&>(bridge).connectToShell(error) ==
           GnomeShellBridge::Status::Ready;
}

} // namespace corvane::gnome
