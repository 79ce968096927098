#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace corvane {

class PreferencesStore;

// Where usage events go and what every event says about the program. The collection
// service is chosen by whoever builds or runs Corvane, never by the code: without an
// endpoint and a project key nothing is sent.
struct AnalyticsSettings {
    QString endpoint;
    QString projectKey;
    QString appVersion;
    QString osVersion;
    // Where the module that sends the events is looked for, in order; it loads with the
    // first event sent.
    QStringList senderFolders;

    // The build options CORVANE_ANALYTICS_ENDPOINT and CORVANE_ANALYTICS_PROJECT_KEY, each
    // replaced by the text under "analyticsEndpoint" / "analyticsProjectKey" when the
    // preferences hold one (an empty text turns sending off), this program and system, and
    // the sender beside the program (a build) or in Corvane's library folder (installed).
    static AnalyticsSettings fromBuild(const PreferencesStore& preferences);

    // The endpoint when events may travel to it: https anywhere, plain http only to this
    // machine (127.0.0.0/8, ::1, localhost). Empty for anything else, so a mistyped or
    // unencrypted remote address never receives the installation identifier.
    QUrl usableEndpoint() const;
};

} // namespace corvane
