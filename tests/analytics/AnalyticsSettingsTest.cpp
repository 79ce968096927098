#include "analytics/AnalyticsSettings.h"

#include "platform/fake/MemoryPreferencesStore.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(AnalyticsSettings, SendsOnlyOverHttpsOrToThisMachine) {
    struct Case {
        const char* endpoint;
        bool usable;
    };
    for (const Case& c : {
             Case{"https://collect.example.org/i/v0/e/", true},
             Case{"HTTPS://collect.example.org/i/v0/e/", true},
             Case{"http://127.0.0.1:8080/i/v0/e/", true},
             Case{"http://127.45.6.7/i/v0/e/", true},
             Case{"http://localhost:8080/i/v0/e/", true},
             Case{"http://LocalHost/i/v0/e/", true},
             Case{"http://[::1]:8080/i/v0/e/", true},
             Case{"", false},
             Case{"http://collect.example.org/i/v0/e/", false},
             Case{"http://10.0.0.1/i/v0/e/", false},
             Case{"http://128.0.0.1/i/v0/e/", false},
             Case{"http://127.0.0.1.example.org/i/v0/e/", false},
             Case{"http://localhost.example.org/i/v0/e/", false},
             Case{"http://127.0.0.1@collect.example.org/i/v0/e/", false},
             Case{"http://[::2]/i/v0/e/", false},
             Case{"ftp://127.0.0.1/i/v0/e/", false},
             Case{"file:///tmp/events", false},
             Case{"https:///i/v0/e/", false},
             Case{"collect.example.org/i/v0/e/", false},
         }) {
        AnalyticsSettings settings;
        settings.endpoint = QString::fromUtf8(c.endpoint);
        const QUrl usable = settings.usableEndpoint();
        EXPECT_EQ(!usable.isEmpty(), c.usable) << c.endpoint;
        if (c.usable) {
            EXPECT_EQ(usable, QUrl(settings.endpoint)) << c.endpoint;
        }
    }
}

TEST(AnalyticsSettings, PreferencesOverrideTheBuildOptions) {
    MemoryPreferencesStore preferences;
    preferences.setObject("analyticsEndpoint", QString("https://collect.example.org/i/v0/e/"));
    preferences.setObject("analyticsProjectKey", QString(47, u'k'));
    AnalyticsSettings settings = AnalyticsSettings::fromBuild(preferences);
    EXPECT_EQ(settings.endpoint, "https://collect.example.org/i/v0/e/");
    EXPECT_EQ(settings.projectKey, QString(47, u'k'));

    // An empty text is a choice too: it turns sending off whatever the build says.
    preferences.setObject("analyticsEndpoint", QString());
    preferences.setObject("analyticsProjectKey", QString());
    settings = AnalyticsSettings::fromBuild(preferences);
    EXPECT_TRUE(settings.endpoint.isEmpty());
    EXPECT_TRUE(settings.projectKey.isEmpty());
}

TEST(AnalyticsSettings, DescribesThisProgramAndSystem) {
    const QString before = QCoreApplication::applicationVersion();
    MemoryPreferencesStore preferences;

    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(AnalyticsSettings::fromBuild(preferences).appVersion, "?");
    QCoreApplication::setApplicationVersion("1.4.2");
    EXPECT_EQ(AnalyticsSettings::fromBuild(preferences).appVersion, "1.4.2");
    EXPECT_EQ(AnalyticsSettings::fromBuild(preferences).osVersion, QSysInfo::prettyProductName());

    QCoreApplication::setApplicationVersion(before);
}

} // namespace
} // namespace corvane
