#pragma once

#include "analytics/AnalyticsSettings.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QPluginLoader;

namespace corvane {

class PreferencesStore;
class Scheduler;
class UsageSender;

// Anonymous usage events: a random installation identifier and a few counts, never
// application names, window titles or group contents. Sending is fire-and-forget:
// nothing waits for an answer, retries or queues, and a lost event stays lost. Everything
// that has to outlive the process is kept in the preferences.
class Analytics final : public QObject {
    Q_OBJECT

public:
    Analytics(PreferencesStore& preferences, const Scheduler& clock, AnalyticsSettings settings,
              QObject* parent = nullptr);
    ~Analytics() override;

    // Sends one event with its properties (text, integers, booleans) and returns at once.
    // Sends nothing while the user has sharing turned off or no usable endpoint is set.
    void capture(const QString& event, QVariantMap properties);
    // Once a new local calendar day has begun, reports the switches of the day last
    // counted (when there were any) and starts counting the new day.
    void flushDailySwitches();
    // Counts one group switch; called before the switch itself.
    void countSwitch();

private:
    bool isEnabled() const;
    QString installID();
    // Loaded at the first call; null when no folder holds a sender that loads.
    UsageSender* sender();

    PreferencesStore& m_preferences;
    const Scheduler& m_clock;
    AnalyticsSettings m_settings;
    QUrl m_endpoint; // empty when events have nowhere to go
    QPluginLoader* m_senderModule = nullptr;
    UsageSender* m_sender = nullptr;
};

} // namespace corvane
