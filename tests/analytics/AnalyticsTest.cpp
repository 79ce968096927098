#include "analytics/Analytics.h"

#include "RecordingHttpServer.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

const char kPath[] = "/i/v0/e/";
const char kMarker[] = "test_marker";

QString projectKey() {
    return QString(47, u'k');
}

AnalyticsSettings settingsFor(const QString& endpoint, const QString& key = projectKey()) {
    return {endpoint, key, QStringLiteral("1.4.2"), QStringLiteral("Test OS 12"),
            usageSenderFolders()};
}

QJsonObject bodyOf(const RecordedRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

QString eventOf(const RecordedRequest& request) {
    return bodyOf(request).value("event").toString();
}

// "event day switches", the count as written on the wire: 5.0 or "5" must not pass for 5.
std::string dailySummary(const RecordedRequest& request) {
    const QJsonObject body = bodyOf(request);
    const QRegularExpression switches(QStringLiteral(R"("switches":(-?\d+)[,}])"));
    const QRegularExpressionMatch match = switches.match(QString::fromUtf8(request.body));
    return QStringLiteral("%1 %2 %3")
        .arg(body.value("event").toString(),
             body.value("properties").toObject().value("day").toString(),
             match.hasMatch() ? match.captured(1) : QStringLiteral("<not an integer>"))
        .toStdString();
}

std::vector<std::string> dailySummaries(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> summaries;
    for (const RecordedRequest& request : requests)
        summaries.push_back(dailySummary(request));
    return summaries;
}

// A local collection endpoint, the user's preferences and a clock at a Monday morning,
// 2026-03-02 09:00 local time.
struct Harness {
    explicit Harness(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)))
        : clock(std::move(start)) {}

    // Every event sent so far except the marker. Proving that something was not sent needs
    // something to wait for: the marker, captured last, goes out after anything that was
    // handed to the network before it. Turns sharing on and makes an installation
    // identifier, so check those preferences first.
    std::vector<RecordedRequest> sentEvents() {
        preferences.setObject("shareUsageData", true);
        analytics.capture(kMarker, {});
        ++markers;
        const auto markersArrived = [this] {
            return std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const RecordedRequest& r) { return eventOf(r) == kMarker; }) ==
                   markers;
        };
        EXPECT_TRUE(server.waitUntil(markersArrived));
        std::vector<RecordedRequest> events;
        std::copy_if(server.requests().begin(), server.requests().end(), std::back_inserter(events),
                     [](const RecordedRequest& r) { return eventOf(r) != kMarker; });
        return events;
    }

    bool waitForRequests(std::size_t count) {
        return server.waitUntil([&] { return server.requests().size() >= count; });
    }

    RecordingHttpServer server;
    MemoryPreferencesStore preferences;
    ManualScheduler clock;
    Analytics analytics{preferences, clock, settingsFor(server.url(kPath))};
    long markers = 0;
};

// An event goes to the endpoint as configured and nowhere else: no redirect is followed
// (one could lead past the endpoint rules, or turn the post into a GET). The request
// names Corvane, not a browser, and no language of the user's.
TEST(Analytics, PostsOnlyToItsEndpointAndTellsNothingOfTheUser) {
    Harness h;
    RecordingHttpServer elsewhere;
    ASSERT_TRUE(h.server.isListening() && elsewhere.isListening());
    h.preferences.setObject("shareUsageData", true);
    for (const int status : {301, 302, 303, 307, 308}) {
        h.server.redirectTo(elsewhere.url(kPath), status);
        const std::size_t before = h.server.requests().size();
        h.analytics.capture("corvane_onboarding_finished", {});
        ASSERT_TRUE(h.waitForRequests(before + 1)) << status;
    }
    h.server.redirectTo({}, 200);
    EXPECT_EQ(h.sentEvents().size(), 5u);
    EXPECT_TRUE(elsewhere.requests().empty());

    for (const RecordedRequest& request : h.server.requests()) {
        EXPECT_TRUE(request.headers.value("user-agent").startsWith("Corvane/"))
            << request.headers.value("user-agent").toStdString();
        EXPECT_EQ(request.headers.value("accept-language"), "*");
    }
}

TEST(Analytics, PostsOneJsonEventWithTheCommonProperties) {
    Harness h;
    ASSERT_TRUE(h.server.isListening());
    h.analytics.capture("corvane_onboarding_finished", {{"open_at_login", true},
                                                        {"tried_shortcuts", 2},
                                                        {"app", "something else"},
                                                        {"os_version", "made up"}});
    ASSERT_TRUE(h.waitForRequests(1));

    const RecordedRequest& request = h.server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kPath);
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_FALSE(request.body.contains('\n')) << "not compact";

    const QJsonObject body = bodyOf(request);
    EXPECT_EQ(body.keys(),
              QStringList({"api_key", "distinct_id", "event", "properties", "timestamp"}))
        << request.body.toStdString();
    EXPECT_EQ(body.value("api_key").toString(), projectKey());
    EXPECT_EQ(body.value("event").toString(), "corvane_onboarding_finished");
    EXPECT_EQ(body.value("distinct_id").toString(),
              h.preferences.string("analyticsInstallID").value_or("<none stored>"));

    // The common properties win over the event's own ones of the same name.
    const QJsonObject expected{{"open_at_login", true},      {"tried_shortcuts", 2},
                               {"app", "corvane"},           {"app_version", "1.4.2"},
                               {"os_version", "Test OS 12"}, {"$process_person_profile", false}};
    EXPECT_EQ(body.value("properties").toObject(), expected) << request.body.toStdString();
    // JSON types as they are on the wire: an integer without fraction, real booleans.
    EXPECT_TRUE(request.body.contains(R"("tried_shortcuts":2,)") ||
                request.body.contains(R"("tried_shortcuts":2})"))
        << request.body.toStdString();
    EXPECT_TRUE(request.body.contains(R"("$process_person_profile":false)"));
}

TEST(Analytics, TimestampIsTheSendingTimeInUtcToTheSecond) {
    // Five and a half hours ahead of UTC, so the UTC date is still the day before.
    Harness h(QDateTime(QDate(2026, 3, 2), QTime(1, 15, 30, 750), QTimeZone(5 * 3600 + 1800)));
    h.analytics.capture("corvane_first_launch", {});
    h.clock.advance(2500ms);
    h.analytics.capture("corvane_first_launch", {});
    ASSERT_TRUE(h.waitForRequests(2));

    std::vector<QString> timestamps;
    for (const RecordedRequest& request : h.server.requests())
        timestamps.push_back(bodyOf(request).value("timestamp").toString());
    std::sort(timestamps.begin(), timestamps.end());
    EXPECT_EQ(timestamps, std::vector<QString>({"2026-03-01T19:45:30Z", "2026-03-01T19:45:33Z"}));
}

TEST(Analytics, EveryEventCarriesOneInstallationIdentifierForGood) {
    const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    struct Case {
        const char* what;
        QVariant stored; // invalid: absent
        bool kept;
    };
    for (const Case& c : {
             Case{"absent", QVariant(), false},
             Case{"stored", QString("3F2504E0-4F89-41D3-9A0C-0305E82C3301"), true},
             Case{"a number", QVariant(42), false},
             Case{"empty", QString(""), false},
         }) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.preferences.setObject("analyticsInstallID", c.stored);
        h.preferences.writes.clear();

        h.analytics.capture("corvane_onboarding_step", {{"step", 1}});
        Analytics nextLaunch(h.preferences, h.clock, settingsFor(h.server.url(kPath)));
        nextLaunch.capture("corvane_onboarding_step", {{"step", 2}});
        ASSERT_TRUE(h.waitForRequests(2));

        const QVariant id = h.preferences.object("analyticsInstallID");
        ASSERT_EQ(id.typeId(), QMetaType::QString);
        if (c.kept) {
            EXPECT_EQ(id, c.stored);
        } else {
            EXPECT_TRUE(uuid.match(id.toString()).hasMatch()) << id.toString().toStdString();
        }
        EXPECT_EQ(std::count(h.preferences.writes.begin(), h.preferences.writes.end(),
                             "analyticsInstallID"),
                  c.kept ? 0 : 1);
        for (const RecordedRequest& request : h.server.requests())
            EXPECT_EQ(bodyOf(request).value("distinct_id").toString(), id.toString());
    }
}

TEST(Analytics, OnlyAStoredFalseTurnsSharingOff) {
    struct Case {
        const char* what;
        QVariant share; // invalid: absent
        bool on;
    };
    for (const Case& c : {
             Case{"absent", QVariant(), true},
             Case{"true", QVariant(true), true},
             Case{"false", QVariant(false), false},
             Case{"the text false", QString("false"), true},
             Case{"the number 0", QVariant(0), true},
         }) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.preferences.setObject("shareUsageData", c.share);

        h.analytics.capture("corvane_first_launch", {});
        h.analytics.countSwitch();
        EXPECT_EQ(h.preferences.contains("analyticsInstallID"), c.on);
        EXPECT_EQ(h.preferences.integer("analyticsSwitches"), c.on ? 1 : 0);

        const std::vector<RecordedRequest> events = h.sentEvents();
        ASSERT_EQ(events.size(), c.on ? 1U : 0U);
        if (c.on) {
            EXPECT_EQ(eventOf(events.front()), "corvane_first_launch");
        }
    }
}

std::optional<QHostAddress> thisMachinesOtherAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    return std::nullopt;
}

TEST(Analytics, NothingIsSentWithoutAUsableDestination) {
    Harness h;
    // Plain http to an address of this machine that is not loopback: it would arrive, so
    // only the address check keeps it from going out.
    const std::optional<QHostAddress> other = thisMachinesOtherAddress();
    std::optional<RecordingHttpServer> remote;
    if (other)
        remote.emplace(*other);

    std::vector<std::pair<const char*, AnalyticsSettings>> cases = {
        {"no endpoint", settingsFor("")},
        {"no project key", settingsFor(h.server.url(kPath), "")},
        {"ftp", settingsFor(h.server.url(kPath).replace("http:", "ftp:"))},
    };
    if (remote && remote->isListening())
        cases.emplace_back("plain http elsewhere", settingsFor(remote->url(kPath)));
    for (const auto& [what, settings] : cases) {
        SCOPED_TRACE(what);
        h.preferences.setObject("analyticsSwitchDay", QString("2026-03-01"));
        h.preferences.setObject("analyticsSwitches", 3);
        Analytics analytics(h.preferences, h.clock, settings);
        analytics.capture("corvane_first_launch", {});
        analytics.countSwitch();
        EXPECT_FALSE(h.preferences.contains("analyticsInstallID"));
    }

    EXPECT_TRUE(h.sentEvents().empty());
    if (remote) {
        EXPECT_TRUE(remote->requests().empty());
    }
}

TEST(Analytics, WithoutItsSenderModuleEventsAreLostWithOneWarning) {
    Harness h;
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings.push_back(text);
        });
    AnalyticsSettings settings = settingsFor(h.server.url(kPath));
    settings.senderFolders = {empty.path(), empty.filePath(QStringLiteral("missing"))};
    Analytics analytics(h.preferences, h.clock, settings);
    analytics.capture("corvane_first_launch", {});
    analytics.capture("corvane_first_launch", {});
    qInstallMessageHandler(previous);

    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.front().contains(empty.path())) << warnings.front().toStdString();
    EXPECT_TRUE(h.sentEvents().empty());
}

TEST(Analytics, EventsWithValuesOtherThanTextIntegersAndBooleansAreDropped) {
    Harness h;
    for (const auto& [what, value] : std::vector<std::pair<const char*, QVariant>>{
             {"a list of names", QStringList{"org.example.Editor"}},
             {"a map", QVariantMap{{"name", "Work"}}},
             {"a fraction", 0.5},
             {"nothing", QVariant()},
         }) {
        SCOPED_TRACE(what);
        h.analytics.capture("corvane_groups_made", {{"apps_first", 2}, {"extra", value}});
        EXPECT_FALSE(h.preferences.contains("analyticsInstallID"));
    }
    EXPECT_TRUE(h.sentEvents().empty());
}

TEST(AnalyticsDailySwitches, LaunchReportsThePreviousCountedDayOnce) {
    const QString today = "2026-03-02";
    struct Case {
        const char* what;
        QVariant share; // invalid: absent
        QVariant day;   // invalid: absent
        QVariant switches;
        std::vector<std::string> reported;
        qint64 switchesAfter;
    };
    for (const Case& c : {
             Case{"first launch", QVariant(), QVariant(), QVariant(), {}, 0},
             Case{"yesterday with 5",
                  QVariant(),
                  QString("2026-03-01"),
                  5,
                  {"corvane_daily_switches 2026-03-01 5"},
                  0},
             Case{"yesterday with 0", QVariant(), QString("2026-03-01"), 0, {}, 0},
             Case{"a week ago with 2",
                  QVariant(),
                  QString("2026-02-23"),
                  2,
                  {"corvane_daily_switches 2026-02-23 2"},
                  0},
             Case{"already today", QVariant(), today, 4, {}, 4},
             Case{"sharing off", false, QString("2026-03-01"), 5, {}, 0},
         }) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.preferences.setObject("shareUsageData", c.share);
        h.preferences.setObject("analyticsSwitchDay", c.day);
        h.preferences.setObject("analyticsSwitches", c.switches);

        h.analytics.flushDailySwitches();
        h.analytics.flushDailySwitches(); // a second flush on the same day changes nothing

        EXPECT_EQ(h.preferences.string("analyticsSwitchDay"), today);
        EXPECT_EQ(h.preferences.integer("analyticsSwitches"), c.switchesAfter);
        EXPECT_EQ(dailySummaries(h.sentEvents()), c.reported);
    }
}

TEST(AnalyticsDailySwitches, ASwitchOnANewDayFirstReportsTheDayBefore) {
    Harness h;
    h.analytics.flushDailySwitches();
    h.analytics.countSwitch();
    h.analytics.countSwitch();
    h.clock.advance(14h + 59min + 59s); // 23:59:59, still the same day
    h.analytics.countSwitch();
    EXPECT_EQ(h.preferences.string("analyticsSwitchDay"), "2026-03-02");
    EXPECT_EQ(h.preferences.integer("analyticsSwitches"), 3);

    h.clock.advance(1s);
    h.analytics.countSwitch();
    EXPECT_EQ(h.preferences.string("analyticsSwitchDay"), "2026-03-03");
    EXPECT_EQ(h.preferences.integer("analyticsSwitches"), 1);
    EXPECT_EQ(dailySummaries(h.sentEvents()),
              std::vector<std::string>{"corvane_daily_switches 2026-03-02 3"});
}

TEST(AnalyticsDailySwitches, SwitchesWhileSharingIsOffAreNotCountedButTheCountIsKept) {
    Harness h;
    h.preferences.setObject("analyticsSwitchDay", QString("2026-03-02"));
    h.preferences.setObject("analyticsSwitches", 2);
    h.preferences.setObject("shareUsageData", false);
    h.analytics.countSwitch();
    h.analytics.countSwitch();
    EXPECT_EQ(h.preferences.integer("analyticsSwitches"), 2);

    h.preferences.remove("shareUsageData");
    h.clock.advance(24h);
    h.analytics.flushDailySwitches();
    EXPECT_EQ(dailySummaries(h.sentEvents()),
              std::vector<std::string>{"corvane_daily_switches 2026-03-02 2"});
}

} // namespace
} // namespace corvane
