#include "platform/gnome/GnomeShellBridge.h"

#include "platform/gnome/ExtensionList.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace corvane::gnome {

namespace {

const QString kShellService = QStringLiteral("org.gnome.Shell");
const QString kPath = QStringLiteral("/io/corvane/Corvane/Shell");
const QString kInterface = QStringLiteral("io.corvane.Corvane.Shell1");
// The Shell answers in milliseconds; one that takes longer than this is stuck, and
// Corvane's start must not be.
constexpr int kCallTimeoutMs = 2000;
// How often a missing or switched-off extension is looked for again.
constexpr int kRetryMs = 2000;
const QString kExtensions = QStringLiteral("org.gnome.Shell.Extensions");
// GNOME Shell's extension states (its ExtensionState).
constexpr int kStateEnabled = 1;
constexpr int kStateError = 3;
constexpr int kStateOutOfDate = 4;

QDBusMessage extensionsCall(const QString& method) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kShellService, QStringLiteral("/org/gnome/Shell"), kExtensions, method);
    message.setArguments({QString::fromLatin1(GnomeShellBridge::kExtension)});
    return message;
}

QList<int> integers(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value.value<QList<int>>();
    QList<int> result;
    value.value<QDBusArgument>() >> result;
    return result;
}

// Nothing from a window without an ID: the extension sent something Corvane cannot use.
std::optional<bridge::BridgeWindow> windowFromMap(const QVariantMap& facts) {
    const qulonglong id = facts.value(QStringLiteral("id")).toULongLong();
    if (id == 0)
        return std::nullopt;
    bridge::BridgeWindow window;
    window.id = QString::number(id);
    // The Shell's window tracker names the desktop entry it matched, or an ID of its own
    // ("window:12") when it matched none.
    QString app = facts.value(QStringLiteral("app")).toString();
    if (app.endsWith(QLatin1String(".desktop")))
        window.desktopFile = app.chopped(int(sizeof(".desktop") - 1));
    window.windowClass = facts.value(QStringLiteral("wmClass")).toString();
    window.instance = facts.value(QStringLiteral("wmInstance")).toString();
    window.title = facts.value(QStringLiteral("title")).toString();
    window.pid = facts.value(QStringLiteral("pid")).toLongLong();
    window.minimised = facts.value(QStringLiteral("minimized")).toBool();
    const QString type = facts.value(QStringLiteral("type")).toString();
    window.normal = type == QLatin1String("normal") || type == QLatin1String("dialog") ||
                    type == QLatin1String("modal-dialog");
    window.skipTaskbar = facts.value(QStringLiteral("skipTaskbar")).toBool();
    // The Shell counts workspaces from 0.
    const int workspace = facts.value(QStringLiteral("workspace"), -1).toInt();
    window.desktop = workspace < 0 ? -1 : workspace + 1;
    window.x11 = facts.value(QStringLiteral("x11")).toBool();
    window.above = facts.value(QStringLiteral("above")).toBool();
    const QList<int> frame = integers(facts.value(QStringLiteral("frame")));
    if (frame.size() == 4)
        window.frame = QRect(frame[0], frame[1], frame[2], frame[3]);
    return window;
}

QList<qulonglong> windowIds(const std::vector<QString>& windows) {
    QList<qulonglong> ids;
    for (const QString& window : windows)
        ids.append(window.toULongLong());
    return ids;
}

} // namespace

GnomeShellBridge::GnomeShellBridge(QDBusConnection bus, Scheduler& scheduler, QObject* parent)
    : WindowBridge(scheduler, parent)
    , m_bus(std::move(bus)) {
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<uint>>();
    qDBusRegisterMetaType<QList<qulonglong>>();
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &GnomeShellBridge::lookAgain);
    // The user may switch the extension off in Extensions while Corvane runs: said at
    // once, not at the next switch that finds it gone.
    m_bus.connect(kShellService, QStringLiteral("/org/gnome/Shell"), kExtensions,
                  QStringLiteral("ExtensionStateChanged"), this,
                  SLOT(onExtensionStateChanged(QString, QVariantMap)));
}

bool GnomeShellBridge::shellRuns(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(kShellService).value();
}

QDBusMessage GnomeShellBridge::call(const QString& method, const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(kShellService, kPath, kInterface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, kCallTimeoutMs);
}

void GnomeShellBridge::send(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kShellService, kPath, kInterface, method);
    message.setArguments(arguments);
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [method](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (call->isError())
                    qWarning("corvane: GNOME Shell did not take %s: %s", qPrintable(method),
                             qPrintable(call->error().message()));
            });
}

GnomeShellBridge::Status GnomeShellBridge::connectToShell(QString& error) {
    if (!shellRuns(m_bus)) {
        error = QStringLiteral("GNOME Shell is not on the session bus");
        setStatus(Status::NoShell, error);
        return Status::NoShell;
    }
    const QDBusMessage version = call(QStringLiteral("GetVersion"));
    Status status = Status::Ready;
    if (version.type() == QDBusMessage::ErrorMessage) {
        error = version.errorMessage();
        status = version.errorName() == kInterface + QLatin1String(".Error.AccessDenied")
                     ? Status::NotOwner
                     : Status::NoExtension;
    } else if (const uint answered = version.arguments().value(0).toUInt(); answered != kVersion) {
        error = QStringLiteral("its extension speaks version %1, this Corvane version %2")
                    .arg(answered)
                    .arg(kVersion);
        status = Status::OtherVersion;
    }
    if (status != Status::Ready) {
        const QDBusMessage info = m_bus.call(extensionsCall(QStringLiteral("GetExtensionInfo")),
                                             QDBus::Block, kCallTimeoutMs);
        noteExtension(qdbus_cast<QVariantMap>(info.arguments().value(0)));
        setStatus(status, error);
        if (status == Status::NoExtension || status == Status::OtherVersion)
            m_retry.start();
        return status;
    }
    m_retry.stop();
    if (!m_connected) {
        const auto follow = [this](const char* signal, const char* slot) {
            m_bus.connect(kShellService, kPath, kInterface, QLatin1String(signal), this, slot);
        };
        follow("WindowOpened", SLOT(onOpened(QVariantMap)));
        follow("WindowChanged", SLOT(onChanged(QVariantMap)));
        follow("WindowClosed", SLOT(onClosed(qulonglong)));
        follow("WindowActivated", SLOT(onActivated(qulonglong)));
        follow("WorkspaceChanged", SLOT(onWorkspaceChanged(int)));
        follow("ShortcutPressed", SLOT(onShortcutPressed(uint)));
        follow("StatusMenuChosen", SIGNAL(statusMenuChosen(uint, uint)));
        m_connected = true;
    }
    list();
    setStatus(Status::Ready, {});
    // After the list, which they may change.
    if (ordersWait())
        sendSoon();
    return Status::Ready;
}

void GnomeShellBridge::setStatus(Status status, const QString& error) {
    const bool changed = status != m_status;
    m_status = status;
    m_error = error;
    if (changed)
        emit availabilityChanged();
}

void GnomeShellBridge::lookAgain() {
    QDBusMessage version = QDBusMessage::createMethodCall(kShellService, kPath, kInterface,
                                                          QStringLiteral("GetVersion"));
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(version, kCallTimeoutMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (call->isError() || m_status == Status::Ready)
                    return;
                QString error;
                connectToShell(error);
            });
    auto* info = new QDBusPendingCallWatcher(
        m_bus.asyncCall(extensionsCall(QStringLiteral("GetExtensionInfo")), kCallTimeoutMs), this);
    connect(info, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        if (reply.isValid() && noteExtension(reply.value()))
            emit availabilityChanged();
    });
}

bool GnomeShellBridge::noteExtension(const QVariantMap& info) {
    const bool installed = onDisk();
    bool changed = info != m_extensionInfo || installed != m_installed;
    m_extensionInfo = info;
    m_installed = installed;
    // Read once as the Shell turns out not to have loaded the extension, not every time
    // the bridge looks again: the settings change through Corvane's "Turn on", or after a
    // new login, when the Shell knows the extension.
    const bool notLoaded = info.isEmpty() && installed;
    if (notLoaded && (changed || !m_shellSettingsRead))
        changed = readShellSettings() || changed;
    m_shellSettingsRead = notLoaded;
    return changed;
}

std::optional<QString> GnomeShellBridge::gsettings(const QStringList& arguments) {
    const auto result = m_runner.run(QStringLiteral("gsettings"), arguments);
    if (!result || result->exitCode != 0)
        return std::nullopt;
    return QString::fromUtf8(result->standardOutput);
}

bool GnomeShellBridge::readShellSettings() {
    const QString schema = QStringLiteral("org.gnome.shell");
    const QString uuid = QLatin1String(kExtension);
    ShellSettings read;
    const auto enabled =
        gsettings({QStringLiteral("get"), schema, QStringLiteral("enabled-extensions")});
    const auto disabled =
        gsettings({QStringLiteral("get"), schema, QStringLiteral("disabled-extensions")});
    const auto allOff =
        gsettings({QStringLiteral("get"), schema, QStringLiteral("disable-user-extensions")});
    const auto enabledList = enabled ? ExtensionList::parse(*enabled) : std::nullopt;
    const auto disabledList = disabled ? ExtensionList::parse(*disabled) : std::nullopt;
    if (enabledList && disabledList && allOff) {
        read.known = true;
        read.enabled = enabledList->contains(uuid) && !disabledList->contains(uuid);
        read.allOff = allOff->trimmed() == QLatin1String("true");
    }
    const bool changed = !(read == m_shellSettings);
    m_shellSettings = read;
    return changed;
}

void GnomeShellBridge::turnOnForNextLogin() {
    const QString schema = QStringLiteral("org.gnome.shell");
    const QString uuid = QLatin1String(kExtension);
    // As GNOME Shell's own EnableExtension does: on in the one list, out of the other,
    // which wins over it. Each list is written back only when read as a list.
    bool turnedOn = true;
    for (const auto& [key, wanted] : {std::pair{QStringLiteral("enabled-extensions"), true},
                                      std::pair{QStringLiteral("disabled-extensions"), false}}) {
        const auto printed = gsettings({QStringLiteral("get"), schema, key});
        auto list = printed ? ExtensionList::parse(*printed) : std::nullopt;
        if (!list) {
            turnedOn = false;
            break;
        }
        if (list->contains(uuid) == wanted)
            continue;
        if (wanted)
            list->add(uuid);
        else
            list->remove(uuid);
        if (!gsettings({QStringLiteral("set"), schema, key, list->text()})) {
            turnedOn = false;
            break;
        }
    }
    if (!turnedOn)
        qWarning("corvane: could not turn on %s in GNOME Shell's settings", kExtension);
    if (readShellSettings())
        emit availabilityChanged();
}

bool GnomeShellBridge::onDisk() {
    // Where GNOME Shell looks for extensions: the user's data folder, then the system's.
    QStringList dataDirs{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    dataDirs += QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return std::any_of(dataDirs.begin(), dataDirs.end(), [](const QString& dataDir) {
        return QFileInfo::exists(dataDir + QLatin1String("/gnome-shell/extensions/") +
                                 QLatin1String(kExtension) + QLatin1String("/metadata.json"));
    });
}

QString GnomeShellBridge::unavailable() const {
    const QString extension = QLatin1String(kExtension);
    switch (m_status) {
    case Status::Ready:
        return {};
    case Status::NoExtension: {
        const int state = m_extensionInfo.value(QStringLiteral("state")).toInt();
        if (m_extensionInfo.isEmpty() && !m_installed)
            return QStringLiteral("Corvane switches windows on GNOME through its GNOME Shell "
                                  "extension (%1), which is not installed: install Corvane's "
                                  "package (or start it with scripts/run.sh from its source), "
                                  "then log out and in again.")
                .arg(extension);
        if (m_extensionInfo.isEmpty() && m_shellSettings.known && m_shellSettings.allOff)
            return QStringLiteral("Corvane switches windows on GNOME through its GNOME Shell "
                                  "extension (%1), which GNOME Shell has not loaded, and "
                                  "extensions are switched off: switch them on in Extensions, "
                                  "then log out and in again.")
                .arg(extension);
        if (m_extensionInfo.isEmpty() && m_shellSettings.known && m_shellSettings.enabled)
            return QStringLiteral("Corvane switches windows on GNOME through its GNOME Shell "
                                  "extension (%1), which is on but not loaded yet: GNOME Shell "
                                  "starts a newly installed extension after you log out and in "
                                  "again.")
                .arg(extension);
        if (m_extensionInfo.isEmpty() && m_shellSettings.known)
            return QStringLiteral("Corvane switches windows on GNOME through its GNOME Shell "
                                  "extension (%1), which GNOME Shell has not loaded: it sees a "
                                  "newly installed extension only after you log out and in "
                                  "again. Turn it on now, and it starts with that login.")
                .arg(extension);
        if (m_extensionInfo.isEmpty())
            return QStringLiteral("Corvane switches windows on GNOME through its GNOME Shell "
                                  "extension (%1), which GNOME Shell has not loaded: it sees a "
                                  "newly installed extension only after you log out and in "
                                  "again.")
                .arg(extension);
        if (state == kStateError || state == kStateOutOfDate)
            return QStringLiteral("GNOME Shell could not run Corvane's extension (%1): %2")
                .arg(extension, m_extensionInfo.value(QStringLiteral("error")).toString().isEmpty()
                                    ? QStringLiteral("it was made for another version of GNOME.")
                                    : m_extensionInfo.value(QStringLiteral("error")).toString());
        return QStringLiteral("Corvane switches windows on GNOME through its GNOME Shell "
                              "extension (%1), which is off. Turn it on here or in Extensions.")
            .arg(extension);
    }
    case Status::OtherVersion:
        return QStringLiteral("Corvane cannot switch windows on GNOME: %1. Log out and in again "
                              "after an update, so that GNOME Shell loads the new extension.")
            .arg(m_error);
    case Status::NotOwner:
        return QStringLiteral("Corvane cannot switch windows on GNOME: its extension answers "
                              "only the Corvane that holds its session bus name (%1).")
            .arg(m_error);
    case Status::NoShell:
        break;
    }
    return QStringLiteral("Corvane cannot switch windows on GNOME: %1.").arg(m_error);
}

QString GnomeShellBridge::remedy() const {
    if (m_status != Status::NoExtension)
        return {};
    // The Shell has not loaded it, but will at the next login if it is on by then.
    if (m_extensionInfo.isEmpty())
        return m_installed && m_shellSettings.known && !m_shellSettings.enabled &&
                       !m_shellSettings.allOff
                   ? QStringLiteral("Turn on")
                   : QString();
    const int state = m_extensionInfo.value(QStringLiteral("state")).toInt();
    const bool off = !m_extensionInfo.isEmpty() && state != kStateEnabled && state != kStateError &&
                     state != kStateOutOfDate;
    return m_status == Status::NoExtension && off ? QStringLiteral("Turn on") : QString();
}

void GnomeShellBridge::applyRemedy() {
    // The Shell refuses to turn on an extension it does not know (it finds extensions
    // only as it starts); its settings take one all the same, for the next login.
    if (m_extensionInfo.isEmpty()) {
        turnOnForNextLogin();
        return;
    }
    const QDBusMessage enabled =
        m_bus.call(extensionsCall(QStringLiteral("EnableExtension")), QDBus::Block, kCallTimeoutMs);
    if (enabled.type() == QDBusMessage::ErrorMessage || !enabled.arguments().value(0).toBool())
        qWarning("corvane: GNOME Shell did not turn on %s: %s", kExtension,
                 qPrintable(enabled.errorMessage()));
    // The Shell starts the extension at once; it answers a moment later.
    QTimer::singleShot(200, this, &GnomeShellBridge::lookAgain);
}

void GnomeShellBridge::list() {
    QDBusMessage workspace = QDBusMessage::createMethodCall(kShellService, kPath, kInterface,
                                                            QStringLiteral("GetWorkspace"));
    QDBusMessage windows = QDBusMessage::createMethodCall(kShellService, kPath, kInterface,
                                                          QStringLiteral("ListWindows"));
    // Answered in the order asked: the workspace is known when the list comes.
    auto* workspaceWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(workspace), this);
    auto current = std::make_shared<int>(1);
    connect(workspaceWatcher, &QDBusPendingCallWatcher::finished, this,
            [current](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<int> reply = *call;
                if (reply.isValid())
                    *current = reply.value() + 1;
                call->deleteLater();
            });
    auto* listWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(windows), this);
    connect(listWatcher, &QDBusPendingCallWatcher::finished, this,
            [this, current](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty()) {
                    qWarning("corvane: GNOME Shell did not list the windows: %s",
                             qPrintable(reply.errorMessage()));
                    return;
                }
                std::vector<bridge::BridgeWindow> listed;
                QString active;
                const QDBusArgument all = reply.arguments().at(0).value<QDBusArgument>();
                all.beginArray();
                while (!all.atEnd()) {
                    QVariantMap facts;
                    all >> facts;
                    if (auto window = windowFromMap(facts)) {
                        if (facts.value(QStringLiteral("focused")).toBool())
                            active = window->id;
                        listed.push_back(std::move(*window));
                    }
                }
                all.endArray();
                emit this->listed(listed, active, *current);
            });
}

void GnomeShellBridge::ordersWaiting() {
    // Kept until the extension serves Corvane again: then they put on screen what the
    // newest of them asks.
    if (m_status != Status::Ready)
        return;
    quint64 serial = 0;
    const Orders orders = takeWaitingOrders(serial);
    const auto send = [this](const QString& method, const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kShellService, kPath, kInterface, method);
        message.setArguments(arguments);
        return m_bus.asyncCall(message, kCallTimeoutMs);
    };
    // Sent back to back, not each after the last one's answer: the Shell takes them in
    // order, and an activation waits for no redraw of the windows restored before it.
    std::optional<QDBusPendingCall> last;
    if (!orders.minimise.empty())
        last = send(QStringLiteral("Minimize"), {QVariant::fromValue(windowIds(orders.minimise))});
    if (!orders.restore.empty())
        last = send(QStringLiteral("Unminimize"), {QVariant::fromValue(windowIds(orders.restore))});
    if (!orders.activate.isEmpty())
        last =
            send(QStringLiteral("Activate"), {QVariant::fromValue(orders.activate.toULongLong())});
    for (const Orders::Place& place : orders.place)
        last = send(QStringLiteral("Place"),
                    {QVariant::fromValue(place.window.toULongLong()), place.x, place.y});
    if (orders.list)
        list();
    if (!last) {
        emit done(serial);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(*last, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, serial](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (call->isError())
                    lost(call->error());
                emit done(serial);
            });
}

void GnomeShellBridge::lost(const QDBusError& error) {
    qWarning("corvane: GNOME Shell did not carry out a switch: %s", qPrintable(error.message()));
    // The extension was switched off (or the Shell lost it) while Corvane ran: said as at
    // a start without it, and looked for again.
    const bool gone =
        error.type() == QDBusError::UnknownObject || error.type() == QDBusError::UnknownMethod ||
        error.type() == QDBusError::UnknownInterface || error.type() == QDBusError::ServiceUnknown;
    if (!gone)
        return;
    // What did not reach it waits for it; a window Corvane was to minimise stays Corvane's.
    takeBackUnfinished();
    if (m_status == Status::Ready) {
        setStatus(Status::NoExtension, error.message());
        m_retry.start();
        lookAgain();
    }
}

void GnomeShellBridge::onOpened(const QVariantMap& facts) {
    if (auto window = windowFromMap(facts))
        emit added(*window);
}

void GnomeShellBridge::onChanged(const QVariantMap& facts) {
    if (auto window = windowFromMap(facts))
        emit changed(*window);
}

void GnomeShellBridge::onClosed(qulonglong id) {
    emit removed(QString::number(id));
}

void GnomeShellBridge::onActivated(qulonglong id) {
    emit activated(id == 0 ? QString() : QString::number(id));
}

void GnomeShellBridge::onWorkspaceChanged(int index) {
    emit desktopChanged(index + 1);
}

void GnomeShellBridge::onExtensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid != QLatin1String(kExtension))
        return;
    const bool noted = noteExtension(info);
    if (info.value(QStringLiteral("state")).toInt() == kStateEnabled) {
        if (m_status != Status::Ready)
            lookAgain();
    } else if (m_status == Status::Ready) {
        setStatus(Status::NoExtension, QStringLiteral("its extension was switched off"));
        m_retry.start();
    } else if (noted) {
        emit availabilityChanged();
    }
}

void GnomeShellBridge::onShortcutPressed(uint group) {
    if (group >= 1 && group <= 9)
        emit shortcutPressed(int(group));
}

} // namespace corvane::gnome
