#include "platform/gnome/GnomeShellHotKeys.h"

#include <QDBusMessage>

namespace corvane::gnome {

GnomeShellHotKeys::GnomeShellHotKeys(GnomeShellBridge& bridge, QObject* parent)
    : HotKeyService(parent)
    , m_bridge(bridge) {
    connect(&m_bridge, &GnomeShellBridge::shortcutPressed, this, [this](int group) {
        if (m_held.count(Handle(group)) != 0)
            emit pressed(Handle(group));
    });
}

GnomeShellHotKeys::~GnomeShellHotKeys() {
    if (!m_held.empty())
        m_bridge.call(QStringLiteral("UnbindShortcuts"), {QVariant::fromValue(QList<uint>())});
}

std::optional<HotKeyService::Handle> GnomeShellHotKeys::grab(const KeyChord& chord) {
    if (chord.modifiers != Qt::AltModifier || chord.key < Qt::Key_1 || chord.key > Qt::Key_9)
        return std::nullopt;
    const Handle group = Handle(chord.key - Qt::Key_0);
    const QDBusMessage reply = m_bridge.call(QStringLiteral("BindShortcuts"),
                                             {QVariant::fromValue(QList<uint>{uint(group)})});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qWarning("corvane: GNOME Shell did not bind Alt+%u: %s", group,
                 qPrintable(reply.errorMessage()));
        return std::nullopt;
    }
    if (!reply.arguments().value(0).value<QList<uint>>().isEmpty())
        return std::nullopt;
    m_held.insert(group);
    return group;
}

void GnomeShellHotKeys::release(Handle handle) {
    if (m_held.erase(handle) == 0)
        return;
    m_bridge.call(QStringLiteral("UnbindShortcuts"), {QVariant::fromValue(QList<uint>{handle})});
}

} // namespace corvane::gnome
