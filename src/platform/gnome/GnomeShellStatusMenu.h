#pragma once

#include "platform/DesktopStatusMenu.h"
#include "platform/gnome/GnomeShellBridge.h"

namespace corvane::gnome {

// Corvane's status menu in GNOME Shell's top bar, where stock GNOME shows no tray: drawn by
// Corvane's extension from the items Corvane sends, each choice sent back with the serial
// of the menu it came from. A menu sent while the extension is off is drawn once it
// serves Corvane again.
class GnomeShellStatusMenu final : public DesktopStatusMenu {
    Q_OBJECT
public:
    explicit GnomeShellStatusMenu(GnomeShellBridge& bridge, QObject* parent = nullptr);

    void show(const std::vector<Item>& items) override;

private:
    void send();

    GnomeShellBridge& m_bridge;
    std::vector<Item> m_items;
    // Counts the menus sent: a choice made in one that was replaced meanwhile is dropped.
    uint m_serial = 0;
};

} // namespace corvane::gnome
