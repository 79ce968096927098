#pragma once

#include "platform/HotKeyService.h"
#include "platform/gnome/GnomeShellBridge.h"

#include <set>

namespace corvane::gnome {

// The group keys through Corvane's GNOME Shell extension, which holds them as Shell key
// bindings (Alt+1 … Alt+9 unless the user changed them in the extension's settings) and
// tells Corvane of each press. A key GNOME or another extension holds is refused, as on
// X11. Only those nine chords can be had: no other program may grab a key on Wayland.
class GnomeShellHotKeys final : public HotKeyService {
    Q_OBJECT
public:
    explicit GnomeShellHotKeys(GnomeShellBridge& bridge, QObject* parent = nullptr);
    ~GnomeShellHotKeys() override;

    std::optional<Handle> grab(const KeyChord& chord) override;
    void release(Handle handle) override;

private:
    GnomeShellBridge& m_bridge;
    // The groups whose keys are held; a group's handle is its number.
    std::set<Handle> m_held;
};

} // namespace corvane::gnome
