#include "GnomeSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace corvane::gnome {

namespace {

const QString kCorvane = QStringLiteral("io.corvane.Corvane");

// Switches Corvane's extension on or off through the Shell; whether the Shell took it.
bool switchExtension(bool on) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"),
        on ? QStringLiteral("EnableExtension") : QStringLiteral("DisableExtension"));
    call.setArguments({QString::fromLatin1(GnomeShellBridge::kExtension)});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

} // namespace

void GnomeSession::TearDown() {
    // On again for the next test, whatever this one did.
    if (m_switchOn) {
        m_switchOn.reset();
        switchExtension(true);
    }
    BridgedSession::TearDown();
    QDBusConnection::sessionBus().unregisterService(kCorvane);
}

std::unique_ptr<bridge::WindowBridge> GnomeSession::makeBridge(bool) {
    return std::make_unique<GnomeShellBridge>(QDBusConnection::sessionBus(), m_scheduler);
}

bool GnomeSession::takeHelperAway() {
    if (!switchExtension(false))
        return false;
    m_switchOn = std::make_unique<QTimer>();
    m_switchOn->setSingleShot(true);
    QObject::connect(m_switchOn.get(), &QTimer::timeout, [] { switchExtension(true); });
    m_switchOn->start(500);
    return true;
}

bool GnomeSession::stallCompositor(int milliseconds) {
    return stallSessionProcess(QStringLiteral("gnome-shell"), milliseconds);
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
