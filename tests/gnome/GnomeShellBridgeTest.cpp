#include "GnomeSession.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace corvane::gnome {
namespace {

class GnomeShellBridgeTest : public GnomeSession {
protected:
    // A call to the extension on a connection of its own: another program on the bus.
    static QDBusMessage callAsStranger(const QString& method, const QVariantList& arguments) {
        QDBusConnection stranger =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/io/corvane/Corvane/Shell"),
            QStringLiteral("io.corvane.Corvane.Shell1"), method);
        message.setArguments(arguments);
        const QDBusMessage reply = stranger.call(message, QDBus::Block, 5000);
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        return reply;
    }
};

TEST_F(GnomeShellBridgeTest, KnowsEachAppWithItsWindowsAndMinimisesOnlyForCorvane) {
    ASSERT_NE(spawn(QStringLiteral("corvane-test-alpha"), 2), 0);
    start();
    ASSERT_TRUE(waitFor([&] { return windowsOf("corvane-test-alpha").size() == 2; }));
    const QString window = windowsOf("corvane-test-alpha").front().id;

    const QDBusMessage refused = callAsStranger(
        QStringLiteral("Minimize"), {QVariant::fromValue(QList<qulonglong>{window.toULongLong()})});
    EXPECT_EQ(refused.errorName(), QStringLiteral("io.corvane.Corvane.Shell1.Error.AccessDenied"));
    EXPECT_FALSE(windowsOf("corvane-test-alpha").front().minimised);

    // Malformed calls get an error, and the Shell goes on serving.
    for (const auto& [method, arguments] : std::vector<std::pair<QString, QVariantList>>{
             {QStringLiteral("Minimize"), {QStringLiteral("not a list")}},
             {QStringLiteral("BindShortcuts"), {QVariant::fromValue(QList<uint>{12})}},
             {QStringLiteral("Activate"), {}}}) {
        const QDBusMessage reply = shell().call(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << method.toStdString();
    }
    userMinimise(window);
    EXPECT_TRUE(waitFor([&] { return windowsOf("corvane-test-alpha").front().minimised; }));
}

} // namespace
} // namespace corvane::gnome
