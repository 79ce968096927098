#include "analytics/AnalyticsSettings.h"

#include "platform/PreferencesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

#include <algorithm>
#include <arpa/inet.h>
#include <array>

namespace corvane {

namespace {

const char kEndpointKey[] = "analyticsEndpoint";
const char kProjectKeyKey[] = "analyticsProjectKey";

bool isLoopbackHost(const QString& host) {
    // QUrl hands the host back lower-cased, an IPv4 address in its four-part form and an
    // IPv6 one without its brackets.
    if (host == QLatin1String("localhost"))
        return true;
    const QByteArray text = host.toLatin1();
    std::array<unsigned char, 16> address{};
    if (inet_pton(AF_INET, text.constData(), address.data()) == 1)
        return address[0] == 127;
    if (inet_pton(AF_INET6, text.constData(), address.data()) != 1)
        return false;
    constexpr std::array<unsigned char, 16> kIpv6Loopback{0, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 1};
    // ::ffff:127.x.y.z is IPv4's loopback written as IPv6.
    constexpr std::array<unsigned char, 12> kMappedIpv4{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return address == kIpv6Loopback ||
           (std::equal(kMappedIpv4.begin(), kMappedIpv4.end(), address.begin()) &&
            address[12] == 127);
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
    const QDir programFolder(QCoreApplication::applicationDirPath());
    settings.senderFolders = {
        programFolder.path(),
        QDir::cleanPath(programFolder.filePath(QStringLiteral(CORVANE_USAGE_SENDER_FOLDER)))};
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
