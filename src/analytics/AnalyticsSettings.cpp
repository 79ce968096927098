#include "analytics/AnalyticsSettings.h"

#include "platform/PreferencesStore.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSysInfo>

namespace corvane {

namespace {

const char kEndpointKey[] = "analyticsEndpoint";
const char kProjectKeyKey[] = "analyticsProjectKey";

bool isLoopbackHost(const QString& host) {
    // QUrl hands the host back lower-cased and without the brackets of an IPv6 address.
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

AnalyticsSettings AnalyticsSettings::fromBuild(const PreferencesStore& preferences) {
    AnalyticsSettings settings;
    settings.endpoint = preferences.string(QString::fromLatin1(kEndpointKey))
                            .value_or(QString::fromUtf8(CORVANE_ANALYTICS_ENDPOINT));
    settings.projectKey = preferences.string(QString::fromLatin1(kProjectKeyKey))
                              .value_or(QString::fromUtf8(CORVANE_ANALYTICS_PROJECT_KEY));
    settings.appVersion = QCoreApplication::applicationVersion();
    if (settings.appVersion.isEmpty())
        settings.appVersion = QStringLiteral("?");
    settings.osVersion = QSysInfo::prettyProductName();
    return settings;
}

QUrl AnalyticsSettings::usableEndpoint() const {
    const QUrl url(endpoint);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    if (url.scheme() == QLatin1String("https"))
        return url;
    if (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host()))
        return url;
    return {};
}

} // namespace corvane
