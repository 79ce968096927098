/*
 * Checks KGlobalAccelHotKeys against the session's real shortcut service over D-Bus. Raw calls
 * first play a rival that claims one key, then the class tries that key and a free one. The press
 * is fired through the service itself, so no key event is needed, and it must come back as the
 * handle the grab returned.
 */
#include "platform/kwin/KGlobalAccelHotKeys.h"

#include "KWinSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace corvane::kwin {
namespace {

// Blocks until the service replies; a failed call comes back as an error message, which the caller
// has to check.
QDBusMessage callGlobalAccel(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// Keys under Corvane's own name in KDE's shortcut service: a key another program holds
// there is refused and left to it, the others are Corvane's, and a press reaches Corvane.
// (Ctrl+Alt+digit: a Corvane the end-to-end tests killed may still hold Alt+digit.)
TEST_F(KWinSession, GlobalShortcutsAreCorvanesUnlessAnotherProgramHoldsThem) {
    // Qt D-Bus can't marshal a QList<int> inside a QVariant until the type is registered, so this
    // precedes setShortcut.
    qDBusRegisterMetaType<QList<int>>();
    const QStringList rival{QStringLiteral("corvane-test-rival"), QStringLiteral("grab-3"),
                            QStringLiteral("Rival"), QStringLiteral("Ctrl+Alt+3 for the rival")};
    const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier;
    // Key and modifiers share one integer: 0x04000000 (Ctrl) | 0x08000000 (Alt) | 0x33 (3) =
    // 0x0C000033.
    const int altThree = QKeyCombination(modifiers, Qt::Key_3).toCombined();
    callGlobalAccel(QStringLiteral("doRegister"), {rival});
    callGlobalAccel(QStringLiteral("setShortcut"),
                    {rival, QVariant::fromValue(QList<int>{altThree}), 2u});

    KGlobalAccelHotKeys hotKeys(QDBusConnection::sessionBus());
    EXPECT_FALSE(hotKeys.grab({Qt::Key_3, modifiers}));
    const auto four = hotKeys.grab({Qt::Key_4, modifiers});
    ASSERT_TRUE(four);

    std::vector<HotKeyService::Handle> pressed;
    QObject::connect(&hotKeys, &HotKeyService::pressed,
                     [&](HotKeyService::Handle handle) { pressed.push_back(handle); });
    const QDBusReply<QDBusObjectPath> component =
        callGlobalAccel(QStringLiteral("getComponent"), {QStringLiteral("io.corvane.Corvane")});
    ASSERT_TRUE(component.isValid());
    QDBusMessage invoke = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), component.value().path(),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
    // invokeShortcut looks an action up by its unique name, not by its keys, so this text must
    // match the name grab() registered.
    invoke.setArguments({QStringLiteral("Ctrl+Alt+4")});
    QDBusConnection::sessionBus().call(invoke);
    EXPECT_TRUE(waitFor([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pressed.front(), *four);

    hotKeys.release(*four);
    // The service identifies the action by the first two strings of rival.
    callGlobalAccel(QStringLiteral("unregister"),
                    {QStringLiteral("corvane-test-rival"), QStringLiteral("grab-3")});
}

} // namespace
} // namespace corvane::kwin
