#include "BridgedSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <csignal>

namespace corvane::bridge {

namespace {

// Points this process at the session's bus, before its first use of the bus.
bool joinSession(const char* sessionVariable) {
    QFile file(qEnvironmentVariable(sessionVariable) + QLatin1String("/env"));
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

void BridgedSession::SetUp() {
    static const bool joined = joinSession(m_sessionVariable);
    if (!joined)
        GTEST_SKIP() << "no session in " << m_sessionVariable
                     << " (run through ctest: a fixture starts one)";
    m_home = std::make_unique<QTemporaryDir>();
    m_stateFile = m_home->path() + QLatin1String("/state/hidden");
    addApp(QStringLiteral("corvane-test-alpha"), 2);
    addApp(QStringLiteral("corvane-test-beta"), 1);
}

void BridgedSession::addApp(const QString& id, int windows) {
    writeEntry(m_home->path() + QLatin1String("/share/applications"), id, windows);
}

void BridgedSession::TearDown() {
    m_stallEnd.reset();
    if (m_stalled > 0)
        ::kill(pid_t(m_stalled), SIGCONT);
    // Killed, not asked to quit: its goodbyes (KWin's window rule taken back) would race
    // the next test's start.
    if (m_corvane) {
        m_corvane->kill();
        m_corvane->waitForFinished(5000);
        m_corvane.reset();
    }
    m_workspace.reset();
    m_bridge.reset();
    m_crashed.reset();
    for (const auto& client : m_clients) {
        client->kill();
        client->waitForFinished(2000);
    }
    m_clients.clear();
}

void BridgedSession::start(bool observer) {
    m_catalog = std::make_unique<xdg::XdgApplicationCatalog>(
        QStringList{m_home->path() + QLatin1String("/share")}, QStringList{});
    m_bridge = makeBridge(observer);
    m_workspace = std::make_unique<BridgedWorkspace>(*m_bridge, *m_catalog, m_scheduler,
                                                     observer ? QString() : m_stateFile);
    QString error;
    ASSERT_TRUE(connectBridge(*m_bridge, error)) << error.toStdString();
    m_workspace->readRunningApplications();
}

void BridgedSession::crash() {
    // A crashed Corvane's bridge is gone, and says no goodbye: kept aside, silent, until
    // the test ends.
    m_workspace.reset();
    silence(*m_bridge);
    m_crashed = std::move(m_bridge);
}

qint64 BridgedSession::spawn(const QString& appId, int count, bool maximised) {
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

bool BridgedSession::stallSessionProcess(const QString& name, int milliseconds) {
    // The session script wrote the session's process group as "-PGID".
    QFile group(qEnvironmentVariable(m_sessionVariable) + QLatin1String("/pids"));
    if (!group.open(QIODevice::ReadOnly))
        return false;
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-g"), QString::fromUtf8(group.readAll().trimmed().mid(1)),
                 QStringLiteral("-x"), name});
    pgrep.waitForFinished(5000);
    const qint64 pid = QString::fromUtf8(pgrep.readAllStandardOutput()).trimmed().toLongLong();
    if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    m_stalled = pid;
    m_stallEnd = std::make_unique<QTimer>();
    m_stallEnd->setSingleShot(true);
    QObject::connect(m_stallEnd.get(), &QTimer::timeout, [this] {
        ::kill(pid_t(m_stalled), SIGCONT);
        m_stalled = 0;
    });
    m_stallEnd->start(milliseconds);
    return true;
}

bool BridgedSession::waitFor(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::optional<RunningApp> BridgedSession::app(const std::string& id) {
    for (const RunningApp& each : m_workspace->runningApplications())
        if (each.id == id)
            return each;
    return std::nullopt;
}

std::vector<BridgeWindow> BridgedSession::windows() {
    std::vector<BridgeWindow> result;
    for (const auto& app : m_workspace->report())
        for (const auto& window : app.windows)
            result.push_back(window.window);
    return result;
}

std::vector<BridgeWindow> BridgedSession::windowsOf(const std::string& id) {
    std::vector<BridgeWindow> result;
    for (const auto& entry : m_workspace->report())
        if (entry.app.id == id)
            for (const auto& window : entry.windows)
                result.push_back(window.window);
    return result;
}

void BridgedSession::startCorvane(const QProcessEnvironment& environment) {
    m_corvane = std::make_unique<QProcess>();
    m_corvane->setProcessEnvironment(environment);
    m_corvane->start(QStringLiteral(CORVANE_BINARY), {});
    ASSERT_TRUE(m_corvane->waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] {
        return corvaneLog().contains(QStringLiteral("Corvane is running"));
    })) << m_corvaneLog.toStdString();
}

const QString& BridgedSession::corvaneLog() {
    if (m_corvane)
        m_corvaneLog += QString::fromUtf8(m_corvane->readAllStandardError());
    return m_corvaneLog;
}

void BridgedSession::userMinimise(const QString& window) {
    m_bridge->minimise(window);
}

} // namespace corvane::bridge
