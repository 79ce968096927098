#include "KWinSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <thread>
#include <unistd.h>

namespace corvane::kwin {

std::unique_ptr<bridge::WindowBridge> KWinSession::makeBridge(bool observer) {
    return std::make_unique<KWinBridge>(QDBusConnection::sessionBus(), m_scheduler,
                                        observer ? m_scriptName : QStringLiteral("corvane"));
}

bool KWinSession::connectBridge(bridge::WindowBridge& bridge, QString& error) {
    return static_cast<KWinBridge&>(bridge).load(error);
}

bool KWinSession::takeHelperAway() {
    QDBusMessage unload = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"));
    unload.setArguments({m_scriptName});
    return QDBusConnection::sessionBus().call(unload).type() == QDBusMessage::ReplyMessage;
}

bool KWinSession::stallCompositor(int milliseconds) {
    return stallSessionProcess(QStringLiteral("kwin_wayland"), milliseconds);
}

void KWinSession::silence(bridge::WindowBridge&) {
    // Gone from the bus, and no goodbye (which would unload the script).
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/io/corvane/Corvane/KWin"));
}

QImage KWinSession::screenshot() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    // Read while KWin writes (from a thread of its own, the pipe fills long before the
    // picture is through), until every copy of the write end is closed.
    QByteArray pixels;
    std::thread reader([&pixels, fd = pipeEnds[0]] {
        char buffer[65536];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            pixels.append(buffer, got);
        close(fd);
    });
    QVariantMap facts;
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
        call.setArguments(
            {QVariantMap(), QVariant::fromValue(QDBusUnixFileDescriptor(pipeEnds[1]))});
        close(pipeEnds[1]);
        // The message and the pending call hold copies of the write end: both end here.
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 10000);
        pending.waitForFinished();
        const QDBusReply<QVariantMap> reply = pending.reply();
        if (reply.isValid())
            facts = reply.value();
        else
            qWarning("KWin took no screenshot: %s", qPrintable(reply.error().message()));
    }
    reader.join();
    const int width = facts.value(QStringLiteral("width")).toInt();
    const int height = facts.value(QStringLiteral("height")).toInt();
    const int stride = facts.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(facts.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, format)
        .copy();
}

} // namespace corvane::kwin
