#include "platform/kwin/KWinBridge.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

// The script is a resource of this static library: nothing would pull its registration
// into the program.
static void registerScript() {
    Q_INIT_RESOURCE(kwin);
}

namespace corvane::kwin {

namespace {

using namespace std::chrono_literals;

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/io/corvane/Corvane/KWin");
// KWin answers in milliseconds; one that takes longer than this is stuck, and Corvane's
// start must not be.
constexpr int kCallTimeoutMs = 2000;
// A wake the script leaves unanswered this long, or a batch it took and has not reported
// done, means the script is gone (KWin restarted, someone unloaded it, or KWin stalled
// while a load was asked): it is loaded again, and gets those orders again.
constexpr Scheduler::Duration kWakeAnswerWait = 1s;
// A script that has not answered after this many loads in a row will not (KWin refuses
// it): Corvane stops asking until the next orders.
constexpr int kMostReloads = 10;

QDBusMessage callKWin(const QDBusConnection& bus, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kKWinService, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

QJsonArray toJson(const std::vector<QString>& ids) {
    QJsonArray array;
    for (const QString& id : ids)
        array.append(id);
    return array;
}

// Nothing from an object that lacks an ID: the script sent something Corvane cannot use.
std::optional<bridge::BridgeWindow> windowFromJson(const QJsonObject& object) {
    bridge::BridgeWindow window;
    window.id = object.value(QLatin1String("id")).toString();
    if (window.id.isEmpty())
        return std::nullopt;
    window.desktopFile = object.value(QLatin1String("desktopFile")).toString();
    window.windowClass = object.value(QLatin1String("windowClass")).toString();
    window.instance = object.value(QLatin1String("instance")).toString();
    window.title = object.value(QLatin1String("title")).toString();
    window.pid = object.value(QLatin1String("pid")).toInteger();
    window.minimised = object.value(QLatin1String("minimised")).toBool();
    window.normal = object.value(QLatin1String("normal")).toBool();
    window.skipTaskbar = object.value(QLatin1String("skipTaskbar")).toBool();
    window.desktop = object.value(QLatin1String("desktop")).toInt(-1);
    window.x11 = object.value(QLatin1String("x11")).toBool();
    window.above = object.value(QLatin1String("above")).toBool();
    const QJsonArray frame = object.value(QLatin1String("frame")).toArray();
    if (frame.size() == 4)
        window.frame =
            QRect(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
    return window;
}

} // namespace

KWinBridge::KWinBridge(QDBusConnection bus, Scheduler& scheduler, QString scriptName,
                       QObject* parent)
    : WindowBridge(scheduler, parent)
    , m_bus(std::move(bus))
    , m_scriptName(std::move(scriptName)) {
    registerScript();
}

KWinBridge::~KWinBridge() {
    m_bus.unregisterObject(kPath);
    if (!m_scriptFile.isEmpty()) {
        // The script would only call a name that is gone; KWin is spared its errors.
        callKWin(m_bus, QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                 QStringLiteral("unloadScript"), {m_scriptName});
        QFile::remove(m_scriptFile);
    }
}

bool KWinBridge::kwinRuns(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(kKWinService).value();
}

bool KWinBridge::load(QString& error) {
    if (!kwinRuns(m_bus)) {
        error = QStringLiteral("KWin is not on the session bus");
        return false;
    }
    m_kwinOwner = m_bus.interface()->serviceOwner(kKWinService).value();
    if (!m_bus.objectRegisteredAt(kPath) &&
        !m_bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots)) {
        error = QStringLiteral("cannot export %1: %2").arg(kPath, m_bus.lastError().message());
        return false;
    }

    QFile source(QStringLiteral(":/kwin/corvane-kwin.js"));
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("the KWin script is missing from the program");
        return false;
    }
    // The script calls back this connection by its unique name, which no other program
    // can take over.
    const QByteArray script =
        source.readAll()
            .replace("@SERVICE@", m_bus.baseService().toUtf8())
            .replace("@WAKE@", wakeShortcut().toUtf8())
            .replace("@PID@", QByteArray::number(QCoreApplication::applicationPid()));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                           QLatin1String("/corvane");
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    m_scriptFile = folder + QStringLiteral("/%1.js").arg(m_scriptName);
    QSaveFile file(m_scriptFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(m_scriptFile, file.errorString());
        return false;
    }

    const QString scripting = QStringLiteral("org.kde.kwin.Scripting");
    // A script of an earlier run (or an older Corvane) goes first: KWin refuses a second
    // script of the same name.
    callKWin(m_bus, QStringLiteral("/Scripting"), scripting, QStringLiteral("unloadScript"),
             {m_scriptName});
    const QDBusReply<int> loaded =
        callKWin(m_bus, QStringLiteral("/Scripting"), scripting, QStringLiteral("loadScript"),
                 {m_scriptFile, m_scriptName});
    if (!loaded.isValid() || loaded.value() < 0) {
        error = QStringLiteral("KWin did not load its script: %1")
                    .arg(loaded.isValid() ? QStringLiteral("refused") : loaded.error().message());
        return false;
    }
    // Started through the scripting object, not the new script's own: KWin names a script's
    // object after the number of scripts loaded, which can be an older script's still.
    const QDBusMessage ran =
        callKWin(m_bus, QStringLiteral("/Scripting"), scripting, QStringLiteral("start"));
    if (ran.type() == QDBusMessage::ErrorMessage) {
        error = QStringLiteral("KWin did not run its script: %1").arg(ran.errorMessage());
        return false;
    }
    return true;
}

void KWinBridge::wake() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/kwin"),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
    message.setArguments({wakeShortcut()});
    m_bus.asyncCall(message);
    const quint64 sent = ++m_wakes;
    m_unansweredWake = sent;
    m_scheduler.after(kWakeAnswerWait, this, [this, sent] {
        // A newer wake looks after what this one sent.
        if (sent != m_wakes || (m_unansweredWake != sent && !batchesUnfinished()))
            return;
        m_unansweredWake = 0;
        if (++m_reloads > kMostReloads) {
            qWarning("corvane: KWin's script does not run; the next switch tries again");
            return;
        }
        qWarning("corvane: KWin's script did not carry out a switch; loading it again");
        QString error;
        if (!load(error))
            qWarning("corvane: %s", qPrintable(error));
        // Orders a script took and dropped as it went are carried out by its successor
        // (minimising a minimised window again changes nothing). While KWin is on the bus
        // this goes on: a KWin that stalled answers in the end.
        takeBackUnfinished();
        if (ordersWait() && kwinRuns(m_bus))
            wake();
    });
}

QString KWinBridge::wakeShortcut() const {
    return QStringLiteral("io.corvane.Corvane.wake.") + m_scriptName;
}

bool KWinBridge::fromKWin() {
    if (!calledFromDBus())
        return true;
    const QString sender = message().service();
    if (sender != m_kwinOwner) {
        // KWin may have started again under a new connection.
        m_kwinOwner = m_bus.interface()->serviceOwner(kKWinService).value();
        if (sender != m_kwinOwner) {
            sendErrorReply(QDBusError::AccessDenied,
                           QStringLiteral("Only KWin may call this object."));
            return false;
        }
    }
    return true;
}

QString KWinBridge::takeOrders() {
    if (!fromKWin())
        return {};
    m_unansweredWake = 0;
    m_reloads = 0;
    quint64 serial = 0;
    const Orders waiting = takeWaitingOrders(serial);
    QJsonObject orders{{QStringLiteral("serial"), QJsonValue::fromVariant(serial)},
                       {QStringLiteral("minimise"), toJson(waiting.minimise)},
                       {QStringLiteral("restore"), toJson(waiting.restore)}};
    if (!waiting.activate.isEmpty())
        orders.insert(QStringLiteral("activate"), waiting.activate);
    if (!waiting.place.empty()) {
        QJsonArray places;
        for (const Orders::Place& place : waiting.place)
            places.append(QJsonObject{{QStringLiteral("id"), place.window},
                                      {QStringLiteral("x"), place.x},
                                      {QStringLiteral("y"), place.y}});
        orders.insert(QStringLiteral("place"), places);
    }
    if (waiting.list)
        orders.insert(QStringLiteral("list"), true);
    return QString::fromUtf8(QJsonDocument(orders).toJson(QJsonDocument::Compact));
}

void KWinBridge::event(const QString& json) {
    if (!fromKWin())
        return;
    const QJsonObject event = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString kind = event.value(QLatin1String("kind")).toString();
    const auto window = [&] {
        return windowFromJson(event.value(QLatin1String("window")).toObject());
    };
    if (kind == QLatin1String("list")) {
        std::vector<bridge::BridgeWindow> windows;
        for (const QJsonValue& each : event.value(QLatin1String("windows")).toArray())
            if (auto parsed = windowFromJson(each.toObject()))
                windows.push_back(std::move(*parsed));
        emit listed(windows, event.value(QLatin1String("active")).toString(),
                    event.value(QLatin1String("desktop")).toInt(1));
    } else if (kind == QLatin1String("added")) {
        if (auto parsed = window())
            emit added(*parsed);
    } else if (kind == QLatin1String("changed")) {
        if (auto parsed = window())
            emit changed(*parsed);
    } else if (kind == QLatin1String("removed")) {
        emit removed(event.value(QLatin1String("id")).toString());
    } else if (kind == QLatin1String("activated")) {
        emit activated(event.value(QLatin1String("id")).toString());
    } else if (kind == QLatin1String("desktop")) {
        emit desktopChanged(event.value(QLatin1String("desktop")).toInt(1));
    } else if (kind == QLatin1String("done")) {
        emit done(static_cast<quint64>(event.value(QLatin1String("serial")).toInteger()));
    }
}

} // namespace corvane::kwin
