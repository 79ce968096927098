#pragma once

#include "platform/PanelWindows.h"

#include <xcb/xcb.h>

#include <set>

namespace corvane::x11 {

class X11Connection;

// Panels as EWMH window managers keep them: dock windows on every desktop, above the
// rest, out of taskbars and pagers, never given the input focus.
// A tiling window manager (i3) would give a dock window a strip of the screen of its own,
// the panels stacked at its left, and makes a floating window at least 75 × 50: there the
// panels are left unmanaged (override-redirect), and raised again whenever the window
// manager stacks a window of its own above them. So they are where the window manager
// lists no dock type at all (dwm): it would tile them like any other window.
class X11PanelWindows final : public PanelWindows {
    Q_OBJECT
public:
    explicit X11PanelWindows(X11Connection& connection);

    void preparePanel(QWidget& panel, Level level) override;
    bool translucencyAvailable() const override;
    void sendPending() override;

private:
    // Qt replaces the initial states and window managers may pick the desktop when they
    // map a window: once it is mapped, the panel asks again, as EWMH has clients do.
    void onMapped(xcb_window_t window);
    void onEvent(const xcb_generic_event_t* event);
    void noteRestacking(const xcb_generic_event_t* event);
    void raiseIfCovered();
    // A compositor announces itself by owning the _NET_WM_CM_S<screen> selection (one
    // round trip).
    bool compositorRunning() const;

    X11Connection& m_connection;
    std::set<xcb_window_t> m_panels;
    // The window manager tiles: panels are unmanaged.
    bool m_unmanaged = false;
    // A window was stacked, created or mapped since the panels were last raised.
    bool m_restacked = false;
    // The XFixes event that reports a new or vanished compositor; 0 without XFixes.
    quint8 m_selectionNotify = 0;
    // Whether a compositor runs, as XFixes last told.
    bool m_translucent = false;
};

} // namespace corvane::x11
