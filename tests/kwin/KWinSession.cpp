#include "KWinSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <thread>
#include <unistd.h>

namespace corvane::kwin {

namespace {

// Points this process at the session's bus, before its first use of the bus.
bool joinSession() {
    QFile file(qEnvironmentVariable("CORVANE_KWIN_SESSION") + QLatin1String("/env"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            qputenv(line.left(equals).constData(), line.mid(equals + 1));
    }
    return QDBusConnection::sessionBus().isConnected();
}

void writeEntry(const QString& folder, const QString& id, int windows) {
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + id + QLatin1String(".desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %1 %3\n")
                   .arg(id, QStringLiteral(TEST_CLIENT_BINARY))
                   .arg(windows)
                   .toUtf8());
}

} // namespace

void KWinSession::SetUp() {
    static const bool joined = joinSession();
    if (!joined)
        GTEST_SKIP() << "no KWin session (run through ctest: the kwin_session fixture starts one)";
    m_home = std::make_unique<QTemporaryDir>();
    m_stateFile = m_home->path() + QLatin1String("/state/kwin-hidden");
    addApp(QStringLiteral("corvane-test-alpha"), 2);
    addApp(QStringLiteral("corvane-test-beta"), 1);
}

void KWinSession::addApp(const QString& id, int windows) {
    writeEntry(m_home->path() + QLatin1String("/share/applications"), id, windows);
}

void KWinSession::TearDown() {
    m_workspace.reset();
    m_bridge.reset();
    m_crashed.reset();
    for (const auto& client : m_clients) {
        client->kill();
        client->waitForFinished(2000);
    }
    m_clients.clear();
}

void KWinSession::start(const QString& scriptName) {
    m_catalog = std::make_unique<xdg::XdgApplicationCatalog>(
        QStringList{m_home->path() + QLatin1String("/share")}, QStringList{});
    const bool observer = scriptName != QLatin1String("corvane");
    m_bridge = std::make_unique<KWinBridge>(QDBusConnection::sessionBus(), m_scheduler, scriptName);
    m_workspace = std::make_unique<bridge::BridgedWorkspace>(*m_bridge, *m_catalog, m_scheduler,
                                                             observer ? QString() : m_stateFile);
    QString error;
    ASSERT_TRUE(m_bridge->load(error)) << error.toStdString();
    m_workspace->readRunningApplications();
}

void KWinSession::crash() {
    // A crashed Corvane's bridge is gone from the bus, and says no goodbye (which would
    // unload the script): kept aside, silent, until the test ends.
    m_workspace.reset();
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/io/corvane/Corvane/KWin"));
    m_crashed = std::move(m_bridge);
}

qint64 KWinSession::spawn(const QString& appId, int count, bool maximised) {
    auto client = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    client->setProcessEnvironment(environment);
    // Nothing of the test's output: a client outliving a crashed test would hold it open.
    client->setStandardOutputFile(QProcess::nullDevice());
    client->setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments{appId, QString::number(count)};
    if (maximised)
        arguments << QStringLiteral("maximised");
    client->start(QStringLiteral(TEST_CLIENT_BINARY), arguments);
    if (!client->waitForStarted(5000))
        return 0;
    const qint64 pid = client->processId();
    m_clients.push_back(std::move(client));
    return pid;
}

bool KWinSession::waitFor(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::optional<RunningApp> KWinSession::app(const std::string& id) {
    for (const RunningApp& each : m_workspace->runningApplications())
        if (each.id == id)
            return each;
    return std::nullopt;
}

std::vector<bridge::BridgeWindow> KWinSession::windows() {
    std::vector<bridge::BridgeWindow> result;
    for (const auto& app : m_workspace->report())
        for (const auto& window : app.windows)
            result.push_back(window.window);
    return result;
}

std::vector<bridge::BridgeWindow> KWinSession::windowsOf(const std::string& id) {
    std::vector<bridge::BridgeWindow> result;
    for (const auto& entry : m_workspace->report())
        if (entry.app.id == id)
            for (const auto& window : entry.windows)
                result.push_back(window.window);
    return result;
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

void KWinSession::userMinimise(const QString& window) {
    m_bridge->minimise(window);
}

} // namespace corvane::kwin
