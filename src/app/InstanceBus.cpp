#include "app/InstanceBus.h"

#include "app/InstanceService.h"
#include "app/TerminalText.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

namespace corvane::InstanceBus {

namespace {

QDBusInterface runningInstance() {
    return QDBusInterface(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                          QString::fromLatin1(kInterface), QDBusConnection::sessionBus());
}

constexpr const char* kNotRunning = "corvane: Corvane is not running (start it first)\n";
constexpr int kQuitWaitMs = 5000;

} // namespace

Claim claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::NoBus;
    const auto reply = bus.interface()->registerService(
        QString::fromLatin1(kService), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered
               ? Claim::Claimed
               : Claim::Taken;
}

void publish(InstanceService& service) {
    QDBusConnection::sessionBus().registerObject(QString::fromLatin1(kPath), &service,
                                                 QDBusConnection::ExportScriptableSlots);
}

bool reopenRunning() {
    auto instance = runningInstance();
    return instance.isValid() &&
           instance.call(QStringLiteral("Reopen")).type() != QDBusMessage::ErrorMessage;
}

int printGroups(QTextStream& out, QTextStream& err) {
    auto instance = runningInstance();
    const QDBusReply<QStringList> groups = instance.call(QStringLiteral("Groups"));
    const QDBusReply<int> active = instance.call(QStringLiteral("ActivePosition"));
    if (!groups.isValid() || !active.isValid()) {
        err << kNotRunning;
        return 1;
    }
    for (qsizetype i = 0; i < groups.value().size(); ++i) {
        out << (i + 1) << '\t' << terminalSafe(groups.value().at(i));
        if (i + 1 == active.value())
            out << "\t(active)";
        out << '\n';
    }
    return 0;
}

int select(const QString& positionOrName, QTextStream& err) {
    auto instance = runningInstance();
    bool isPosition = false;
    const int position = positionOrName.toInt(&isPosition);
    const QDBusReply<bool> selected =
        isPosition ? instance.call(QStringLiteral("SelectPosition"), position)
                   : instance.call(QStringLiteral("SelectName"), positionOrName);
    if (!selected.isValid()) {
        if (selected.error().name() == QLatin1String(InstanceService::kCannotSwitch))
            err << "corvane: cannot switch groups now: " << selected.error().message() << '\n';
        else
            err << kNotRunning;
        return 1;
    }
    if (!selected.value()) {
        if (isPosition)
            err << "corvane: there is no group " << position << " (see corvane --groups)\n";
        else
            err << "corvane: there is no group named \"" << terminalSafe(positionOrName)
                << "\" (see corvane --groups)\n";
        return 1;
    }
    return 0;
}

int setBarOption(const QString& assignment, QTextStream& err) {
    const qsizetype equals = assignment.indexOf(u'=');
    if (equals < 0) {
        err << "corvane: --set takes NAME=VALUE, for example --set edge=bottom\n";
        return 1;
    }
    auto instance = runningInstance();
    const QDBusReply<QString> refused = instance.call(
        QStringLiteral("SetBarOption"), assignment.left(equals), assignment.mid(equals + 1));
    if (!refused.isValid()) {
        err << kNotRunning;
        return 1;
    }
    if (!refused.value().isEmpty()) {
        err << "corvane: " << refused.value() << '\n';
        return 1;
    }
    return 0;
}

int quit(QTextStream& err) {
    auto instance = runningInstance();
    const QDBusMessage reply = instance.call(QStringLiteral("Quit"));
    if (reply.type() == QDBusMessage::ErrorMessage) {
        err << kNotRunning;
        return 1;
    }
    // It gives back the windows it hid, waiting a second at most for the desktop, and
    // then lets go of its name.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QDeadlineTimer deadline(kQuitWaitMs);
    while (!deadline.hasExpired()) {
        if (!bus->isServiceRegistered(QString::fromLatin1(kService)).value())
            return 0;
        QThread::msleep(20);
    }
    err << "corvane: Corvane was asked to quit but still runs\n";
    return 1;
}

} // namespace corvane::InstanceBus
