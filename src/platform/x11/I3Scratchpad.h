#pragma once

#include "platform/x11/I3Layout.h"

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace corvane::x11 {

class I3Ipc;
class X11Connection;

// Hiding under i3, which never minimises: a hidden window goes to i3's scratchpad (out
// of the layout, on no workspace) and comes back to its place in the layout, on its own
// workspace. Where it sat is also kept on the window (_CORVANE_PLACE), so that a
// restarted Corvane still puts it back there.
class I3Scratchpad final {
public:
    // None when no i3 manages the display, or it does not answer on its socket.
    static std::unique_ptr<I3Scratchpad> connect(X11Connection& connection);
    I3Scratchpad(X11Connection& connection, std::unique_ptr<I3Ipc> ipc);
    ~I3Scratchpad();

    void hide(const std::vector<xcb_window_t>& windows);
    // Restores wait for flush(), which brings them back together, the last hidden first:
    // each undoes its own hide, so windows that sat next to each other come back in order.
    void restore(xcb_window_t window);
    void flush();
    // The window is back (seen on screen again, whoever brought it), or destroyed.
    void forget(xcb_window_t window, bool destroyed);

private:
    struct Hidden {
        I3Place place;
        quint64 order = 0;
    };
    std::optional<I3Place> placeOf(xcb_window_t window);
    std::optional<I3Tree> readTree();

    X11Connection& m_x;
    std::unique_ptr<I3Ipc> m_ipc;
    std::map<xcb_window_t, Hidden> m_hidden;
    std::vector<xcb_window_t> m_restores;
    quint64 m_hides = 0;
    const xcb_atom_t m_placeProperty;
};

} // namespace corvane::x11
