#include "platform/kwin/KGlobalAccelHotKeys.h"

#include "platform/Platform.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QKeySequence>

namespace corvane::kwin {

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
// Corvane's component: its application ID, the name the shortcut settings group it under.
const QString kComponent = QString::fromLatin1(kOwnBundleID);
const QString kComponentName = QStringLiteral("Corvane");
// setShortcut's flags: make this the default the settings offer; make it the key in force
// (the one the user chose in the settings, if any).
constexpr uint kIsDefault = 8;
constexpr uint kSetPresent = 2;
constexpr int kCallTimeoutMs = 2000;

QDBusMessage call(const QDBusConnection& bus, const QString& method,
                  const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

QStringList actionId(const QString& action, const QString& label) {
    return {kComponent, action, kComponentName, label};
}

} // namespace

KGlobalAccelHotKeys::KGlobalAccelHotKeys(QDBusConnection bus, QObject* parent)
    : HotKeyService(parent)
    , m_bus(std::move(bus)) {
    qDBusRegisterMetaType<QList<int>>();
}

KGlobalAccelHotKeys::~KGlobalAccelHotKeys() {
    while (!m_actions.empty())
        release(m_actions.begin()->first);
}

std::optional<HotKeyService::Handle> KGlobalAccelHotKeys::grab(const KeyChord& chord) {
    const int key = QKeyCombination(chord.modifiers, chord.key).toCombined();
    const QString keys = QKeySequence(key).toString(QKeySequence::PortableText);
    const QStringList id = actionId(keys, QStringLiteral("Switch to the group of %1").arg(keys));
    if (call(m_bus, QStringLiteral("doRegister"), {id}).type() == QDBusMessage::ErrorMessage)
        return std::nullopt;
    // Plasma 6's service gives a key to a second component without a word, where Plasma 5's
    // left the action without it: asked first. Corvane's own action may hold the key from
    // an earlier run, which the service counts as taken too.
    const QDBusReply<QList<int>> held = call(m_bus, QStringLiteral("shortcut"), {id});
    if (!held.isValid() || !held.value().contains(key)) {
        const QDBusReply<bool> available =
            call(m_bus, QStringLiteral("isGlobalShortcutAvailable"), {key, kComponent});
        if (available.isValid() && !available.value()) {
            call(m_bus, QStringLiteral("unregister"), {kComponent, keys});
            return std::nullopt;
        }
    }
    call(m_bus, QStringLiteral("setShortcut"),
         {id, QVariant::fromValue(QList<int>{key}), kIsDefault});
    const QDBusReply<QList<int>> present =
        call(m_bus, QStringLiteral("setShortcut"),
             {id, QVariant::fromValue(QList<int>{key}), kSetPresent});
    // Another component holds the key: the service leaves the action without one. A key
    // the user chose instead in the settings is theirs to press.
    if (!present.isValid() || present.value().isEmpty() || present.value().front() == 0) {
        call(m_bus, QStringLiteral("unregister"), {kComponent, keys});
        return std::nullopt;
    }
    if (!m_listening) {
        const QDBusReply<QDBusObjectPath> component =
            call(m_bus, QStringLiteral("getComponent"), {kComponent});
        m_listening = component.isValid() &&
                      m_bus.connect(kService, component.value().path(), kComponentInterface,
                                    QStringLiteral("globalShortcutPressed"), this,
                                    SLOT(onPressed(QString, QString, qlonglong)));
    }
    const Handle handle = m_next++;
    m_actions[handle] = keys;
    return handle;
}

void KGlobalAccelHotKeys::release(Handle handle) {
    const auto it = m_actions.find(handle);
    if (it == m_actions.end())
        return;
    call(m_bus, QStringLiteral("unregister"), {kComponent, it->second});
    m_actions.erase(it);
}

void KGlobalAccelHotKeys::onPressed(const QString& component, const QString& action,
                                    qlonglong timestamp) {
    Q_UNUSED(timestamp);
    if (component != kComponent)
        return;
    for (const auto& [handle, keys] : m_actions) {
        if (keys == action) {
            emit pressed(handle);
            return;
        }
    }
}

} // namespace corvane::kwin
