#include "analytics/Analytics.h"

#include "analytics/UsageSender.h"
#include "core/Uuid.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPluginLoader>

#include <chrono>
#include <optional>

namespace corvane {

namespace {

const char kShareUsageDataKey[] = "shareUsageData";
const char kInstallIDKey[] = "analyticsInstallID";
const char kSwitchDayKey[] = "analyticsSwitchDay";
const char kSwitchesKey[] = "analyticsSwitches";

const char kDailySwitchesEvent[] = "corvane_daily_switches";

constexpr std::chrono::milliseconds kTransferTimeout = std::chrono::minutes(1);

const char kSenderModule[] = "corvane-usage-sender";

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// Only the value types the events are made of. Anything else (lists, maps, dates) could
// carry more than a count, so such an event is dropped rather than sent in some form.
std::optional<QJsonValue> jsonValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::QString:
        return QJsonValue(value.toString());
    default:
        return std::nullopt;
    }
}

QString utcTimestamp(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

Analytics::Analytics(PreferencesStore& preferences, const Scheduler& clock,
                     AnalyticsSettings settings, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_clock(clock)
    , m_settings(std::move(settings)) {
    if (!m_settings.projectKey.isEmpty())
        m_endpoint = m_settings.usableEndpoint();
}

void Analytics::capture(const QString& event, QVariantMap properties) {
    // Checked before anything else: with nothing to send, no installation identifier
    // is made either.
    if (!isEnabled() || m_endpoint.isEmpty())
        return;

    properties.insert(QStringLiteral("app"), QStringLiteral("corvane"));
    properties.insert(QStringLiteral("app_version"), m_settings.appVersion);
    properties.insert(QStringLiteral("os_version"), m_settings.osVersion);
    properties.insert(QStringLiteral("$process_person_profile"), false);

    QJsonObject jsonProperties;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const std::optional<QJsonValue> value = jsonValue(it.value());
        if (!value)
            return;
        jsonProperties.insert(it.key(), *value);
    }

    const QJsonObject body{
        {QStringLiteral("api_key"), m_settings.projectKey},
        {QStringLiteral("event"), event},
        {QStringLiteral("distinct_id"), installID()},
        {QStringLiteral("properties"), jsonProperties},
        {QStringLiteral("timestamp"), utcTimestamp(m_clock.currentDateTime())},
    };

    if (UsageSender* usageSender = sender())
        usageSender->post(m_endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact),
                          kTransferTimeout);
}

Analytics::~Analytics() {
    // The sender's network access runs a thread of its own: stopped here, with a request
    // still on its way dropped, instead of being cut off in the middle when the process ends.
    if (m_senderModule && m_sender)
        delete m_senderModule->instance();
}

UsageSender* Analytics::sender() {
    if (m_senderModule)
        return m_sender;
    m_senderModule = new QPluginLoader(this);
    for (const QString& folder : m_settings.senderFolders) {
        m_senderModule->setFileName(folder + u'/' + QLatin1String(kSenderModule));
        m_sender = qobject_cast<UsageSender*>(m_senderModule->instance());
        if (m_sender)
            return m_sender;
    }
    // Said once: every later event would be lost the same way.
    qWarning("corvane: usage events are not sent, as no folder of %s holds a %s that loads",
             qPrintable(m_settings.senderFolders.join(QStringLiteral(", "))), kSenderModule);
    return nullptr;
}

void Analytics::flushDailySwitches() {
    const QString today = m_clock.currentDateTime().toLocalTime().date().toString(Qt::ISODate);
    const std::optional<QString> countedDay = m_preferences.string(key(kSwitchDayKey));
    if (countedDay == today)
        return;

    const qint64 switches = m_preferences.integer(key(kSwitchesKey));
    // A day without switches is not reported; with sharing off capture() sends nothing,
    // but the day still moves on so that the next report covers one day only.
    if (countedDay && switches > 0)
        capture(key(kDailySwitchesEvent),
                {{QStringLiteral("day"), *countedDay}, {QStringLiteral("switches"), switches}});
    m_preferences.setObject(key(kSwitchDayKey), today);
    m_preferences.setObject(key(kSwitchesKey), qint64(0));
}

void Analytics::countSwitch() {
    if (!isEnabled())
        return;
    // A switch on a new day first closes the day before it.
    flushDailySwitches();
    m_preferences.setObject(key(kSwitchesKey), m_preferences.integer(key(kSwitchesKey)) + 1);
}

bool Analytics::isEnabled() const {
    // Only a stored boolean false turns sharing off; anything else keeps it on.
    const QVariant share = m_preferences.object(key(kShareUsageDataKey));
    return share.typeId() != QMetaType::Bool || share.toBool();
}

QString Analytics::installID() {
    const QVariant stored = m_preferences.object(key(kInstallIDKey));
    // An empty identifier would lump installations together, so it is replaced too.
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    const QString id = QString::fromStdString(Uuid::random().string());
    m_preferences.setObject(key(kInstallIDKey), id);
    return id;
}

} // namespace corvane
