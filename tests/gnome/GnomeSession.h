#pragma once

#include "BridgedSession.h"
#include "platform/gnome/GnomeShellBridge.h"

namespace corvane::gnome {

// A test in the headless GNOME Shell session the gnome fixture started, through Corvane's
// extension. From start() on, the test process holds Corvane's bus name, as Corvane does:
// the extension serves no one else.
class GnomeSession : public bridge::BridgedSession {
protected:
    GnomeSession()
        : BridgedSession("CORVANE_GNOME_SESSION") {}

    void TearDown() override;

    std::unique_ptr<bridge::WindowBridge> makeBridge(bool observer) override;
    bool connectBridge(bridge::WindowBridge& bridge, QString& error) override;
    // Switched off in the Shell, and on again a moment later, as a user may.
    bool takeHelperAway() override;
    bool stallCompositor(int milliseconds) override;

    GnomeShellBridge& shell() { return static_cast<GnomeShellBridge&>(*m_bridge); }

private:
    std::unique_ptr<QTimer> m_switchOn;
};

} // namespace corvane::gnome
