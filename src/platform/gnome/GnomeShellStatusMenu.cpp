#include "platform/gnome/GnomeShellStatusMenu.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace corvane::gnome {

namespace {

// One item as the extension takes it: (text, enabled, checkable, checked).
struct MenuEntry {
    QString text;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEntry& entry) {
    argument.beginStructure();
    argument << entry.text << entry.enabled << entry.checkable << entry.checked;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEntry& entry) {
    argument.beginStructure();
    argument >> entry.text >> entry.enabled >> entry.checkable >> entry.checked;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace corvane::gnome

Q_DECLARE_METATYPE(corvane::gnome::MenuEntry)

namespace corvane::gnome {

GnomeShellStatusMenu::GnomeShellStatusMenu(GnomeShellBridge& bridge, QObject* parent)
    : DesktopStatusMenu(parent)
    , m_bridge(bridge) {
    qDBusRegisterMetaType<MenuEntry>();
    qDBusRegisterMetaType<QList<MenuEntry>>();
    connect(&m_bridge, &GnomeShellBridge::statusMenuChosen, this, [this](uint serial, uint index) {
        if (serial == m_serial && index < m_items.size())
            emit chosen(int(index));
    });
    // An extension switched on again (or a Shell restarted) starts without the menu.
    connect(&m_bridge, &GnomeShellBridge::availabilityChanged, this, [this] {
        if (m_bridge.unavailable().isEmpty() && !m_items.empty())
            send();
    });
}

void GnomeShellStatusMenu::show(const std::vector<Item>& items) {
    m_items = items;
    send();
}

void GnomeShellStatusMenu::send() {
    ++m_serial;
    if (!m_bridge.unavailable().isEmpty())
        return;
    QList<MenuEntry> entries;
    for (const Item& item : m_items)
        entries.append({item.text, item.enabled, item.checkable, item.checked});
    m_bridge.send(QStringLiteral("SetStatusMenu"),
                  {QVariant::fromValue(m_serial), QVariant::fromValue(entries)});
}

} // namespace corvane::gnome
